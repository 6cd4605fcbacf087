// Fuzz target: the bytes as the SQL text of run_query, through the whole guard (lexer, statement,
// keyword, table and routine checks) and the catalogue query built for a statement that passed.
// Checks that tokens are spans of the text with only blanks between them, that refusals are
// UTF-8, that the catalogue query carries every name as it is, and that a statement that passed
// passes again unchanged, since that text is what runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"
#include "guard/lexer.h"
#include "guard/routine_check.h"
#include "guard/sql_guard.h"

namespace {

using namespace tallyra::guard;

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// The refusal reaches the client inside a JSON answer, which holds UTF-8 only.
bool is_json_text(const std::string& text) {
  try {
    (void)tallyra::Json(text).dump();
    return true;
  } catch (...) {
    return false;
  }
}

// The names reach the catalogue query as string literals: each one must come back whole, and
// nothing of a name may turn into SQL.
void check_catalogue_query(const CheckedSql& checked) {
  const std::optional<std::string> query = routine_check_sql(checked);
  require(query.has_value() == !(checked.table_names.empty() && checked.function_names.empty()),
          "a catalogue query without names, or names without one");
  if (!query) return;
  const LexResult lexed = lex_sql(*query);
  require(!lexed.error, "the catalogue query does not lex");
  std::vector<std::string> literals;
  for (const Token& token : lexed.tokens) {
    if (token.kind != TokenKind::kString) continue;
    std::string text;
    const std::string_view inside = token.text.substr(1, token.text.size() - 2);
    for (std::size_t i = 0; i < inside.size(); ++i) {
      text += inside[i];
      if (inside[i] == '\'') ++i;
    }
    literals.push_back(std::move(text));
  }
  std::vector<std::string> names = checked.table_names;
  names.insert(names.end(), checked.function_names.begin(), checked.function_names.end());
  require(literals == names, "the catalogue query does not hold the names as they are");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view sql(reinterpret_cast<const char*>(data), size);

  const LexResult lexed = lex_sql(sql);
  if (!lexed.error) {
    std::size_t end = 0;
    for (const Token& token : lexed.tokens) {
      require(token.begin >= end, "tokens overlap or go backwards");
      require(token.begin + token.text.size() <= sql.size(), "a token ends past the text");
      require(token.text.data() == sql.data() + token.begin, "a token is not where it says");
      require(!token.text.empty(), "an empty token");
      require(
          sql.substr(end, token.begin - end).find_first_not_of(" \t\r\n") == std::string_view::npos,
          "bytes between tokens that are not blanks");
      end = token.begin + token.text.size();
    }
    require(sql.substr(end).find_first_not_of(" \t\r\n") == std::string_view::npos,
            "bytes after the last token that are not blanks");
  }

  const GuardVerdict verdict = guard_read_only_sql(sql);
  require(check_read_only_sql(sql) == verdict.refusal, "the two guard entries disagree");
  if (verdict.refusal) {
    require(!verdict.refusal->empty(), "an empty refusal");
    require(is_json_text(*verdict.refusal), "a refusal that JSON cannot carry");
    return 0;
  }
  const std::string& statement = verdict.checked.statement;
  require(!statement.empty(), "an empty statement passed");
  check_catalogue_query(verdict.checked);

  const GuardVerdict again = guard_read_only_sql(statement);
  require(!again.refusal, "the statement that runs is refused");
  require(again.checked.statement == statement, "the statement that runs changes when checked");
  require(again.checked.table_names == verdict.checked.table_names, "table names differ");
  require(again.checked.function_names == verdict.checked.function_names, "function names differ");
  return 0;
}
