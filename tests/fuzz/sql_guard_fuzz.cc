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
  require(query.has_value() == !checked.names.empty(),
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
  // Once among the procedures, once among the functions.
  std::vector<std::string> names = checked.names;
  names.insert(names.end(), checked.names.begin(), checked.names.end());
  require(literals == names, "the catalogue query does not hold the names as they are");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view sql(reinterpret_cast<const char*>(data), size);

  const LexResult lexed = lex_sql(sql);
  if (!lexed.error) {
    std::size_t end = 0;
    for (const Token& token : lexed.tokens) {
      require(token.text.data() >= sql.data() &&
                  token.text.data() + token.text.size() <= sql.data() + sql.size(),
              "a token is not a span of the text");
      const std::size_t begin = offset_in(sql, token);
      require(begin >= end, "tokens overlap or go backwards");
      require(!token.text.empty(), "an empty token");
      require(sql.substr(end, begin - end).find_first_not_of(" \t\r\n") == std::string_view::npos,
              "bytes between tokens that are not blanks");
      end = begin + token.text.size();
    }
    require(sql.substr(end).find_first_not_of(" \t\r\n") == std::string_view::npos,
            "bytes after the last token that are not blanks");
  }

  const GuardVerdict verdict = guard_read_only_sql(sql);
  const tallyra::Status checked = check_read_only_sql(sql);
  require(checked.ok() == !verdict.refusal &&
              (checked.ok() || checked.error().text() == *verdict.refusal),
          "the two guard entries disagree");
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
  require(again.checked.names == verdict.checked.names, "names differ");
  return 0;
}
