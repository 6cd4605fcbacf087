// Fuzz target: the bytes as the SQL text of run_query, through the whole guard (lexer, statement,
// keyword, table and routine checks) and the catalogue query built for a statement that passed.
// Checks that tokens are spans of the text and that a statement that passed passes again
// unchanged, since that text is what runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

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
      end = token.begin + token.text.size();
    }
  }

  const GuardVerdict verdict = guard_read_only_sql(sql);
  require(check_read_only_sql(sql) == verdict.refusal, "the two guard entries disagree");
  if (verdict.refusal) {
    require(!verdict.refusal->empty(), "an empty refusal");
    return 0;
  }
  const std::string& statement = verdict.checked.statement;
  require(!statement.empty(), "an empty statement passed");
  (void)routine_check_sql(verdict.checked);

  const GuardVerdict again = guard_read_only_sql(statement);
  require(!again.refusal, "the statement that runs is refused");
  require(again.checked.statement == statement, "the statement that runs changes when checked");
  require(again.checked.table_names == verdict.checked.table_names, "table names differ");
  require(again.checked.function_names == verdict.checked.function_names, "function names differ");
  return 0;
}
