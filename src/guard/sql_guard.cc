#include "guard/sql_guard.h"

#include <algorithm>

#include "guard/complexity.h"
#include "guard/lexer.h"
#include "guard/messages.h"
#include "guard/names.h"
#include "guard/routines.h"
#include "guard/statement.h"

namespace tallyra::guard {
namespace {

// Words that have no place in a read-only query. They are looked for as whole words in every
// unquoted name, so a column called DELETE is refused too, while UPDATED or RDB$DELETE_RULE pass.
// A quoted name is never a keyword ("Last update", "Price set" are ordinary columns), and SET
// right after CHARACTER names a character set.
constexpr std::string_view kForbiddenKeywords[] = {
    "INSERT", "UPDATE",   "DELETE", "MERGE",  "UPSERT", "EXECUTE",  "EXEC", "ALTER",   "DROP",
    "CREATE", "RECREATE", "GRANT",  "REVOKE", "COMMIT", "ROLLBACK", "SET",  "DECLARE", "RETURNING"};

bool is_word_at(const std::vector<Token>& tokens, std::size_t i, std::string_view upper) {
  return i < tokens.size() && is_word(tokens[i], upper);
}

// The name of a word or quoted-name token as Firebird looks it up, upper-cased; empty for other
// tokens. Computed where needed rather than kept for every token, so that a long statement costs
// no second copy of itself.
std::string upper_name(const Token& token) {
  return is_name(token) ? ascii_upper(firebird_name(token)) : std::string();
}

// The leftmost forbidden keyword, or WITH LOCK (which locks, and so writes, the rows it reads).
std::optional<std::string> forbidden_keyword(const std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::kWord) continue;
    if (is_word(tokens[i], "WITH") && is_word_at(tokens, i + 1, "LOCK")) return "WITH LOCK";
    if (is_word(tokens[i], "SET") && i > 0 && is_word(tokens[i - 1], "CHARACTER")) continue;
    const std::string word = ascii_upper(tokens[i].text);
    std::size_t best = std::string::npos;
    std::string_view found;
    for (std::string_view keyword : kForbiddenKeywords) {
      const std::size_t pos = find_word(word, keyword);
      if (pos < best) best = pos, found = keyword;
    }
    if (!found.empty()) return std::string(found);
  }
  return std::nullopt;
}

bool uses_sequence_or_context(const std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (is_word(tokens[i], "NEXT") && is_word_at(tokens, i + 1, "VALUE") &&
        is_word_at(tokens, i + 2, "FOR"))
      return true;
    if (find_word(upper_name(tokens[i]), "RDB$SET_CONTEXT") != std::string::npos) return true;
  }
  return false;
}

std::optional<std::string> system_table(const std::vector<Token>& tokens) {
  for (const Token& token : tokens) {
    if (!is_name(token)) continue;
    if (auto table = find_system_table(upper_name(token))) return table;
  }
  return std::nullopt;
}

bool mentions(const std::vector<Token>& tokens, std::string_view table) {
  return std::any_of(tokens.begin(), tokens.end(), [&](const Token& token) {
    return is_name(token) && find_word(upper_name(token), table) != std::string::npos;
  });
}

// Every name of the statement as Firebird looks it up, each once, sorted.
std::vector<std::string> distinct_names(const std::vector<Token>& tokens) {
  std::vector<std::string> out;
  for (const Token& t : tokens) {
    if (is_name(t)) out.push_back(firebird_name(t));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

GuardVerdict guard_read_only_sql(std::string_view sql) {
  GuardVerdict verdict;
  auto refuse = [&](std::string_view message) {
    verdict.refusal = std::string(message);
    return std::move(verdict);
  };

  if (sql.size() > kMaxSqlBytes) return refuse(kTooLongMessage);
  LexResult lexed = lex_sql(sql);
  if (lexed.error) return refuse(*lexed.error);
  Statement statement = extract_statement(sql, std::move(lexed.tokens));
  if (statement.error) return refuse(*statement.error);
  if (is_empty_statement(statement)) return refuse(kSelectOnlyMessage);

  const std::vector<Token>& tokens = statement.tokens;
  if (std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return is_punct(t, ';'); }))
    return refuse(kSingleStatementMessage);
  if (!is_word(tokens.front(), "SELECT") && !is_word(tokens.front(), "WITH"))
    return refuse(kSelectOnlyMessage);
  if (expression_depth(tokens) > kMaxExpressionDepth) return refuse(kTooComplexMessage);

  if (auto keyword = forbidden_keyword(tokens)) return refuse(keyword_message(*keyword));

  RoutineScan routines = scan_routines(tokens);
  if (routines.calls_routine || uses_sequence_or_context(tokens)) return refuse(kSideEffectMessage);

  if (auto table = system_table(tokens)) return refuse(system_table_message(*table));
  for (std::string_view table : CREDENTIAL_TABLES) {
    if (mentions(tokens, table)) return refuse(credential_table_message(table));
  }
  if (mentions(tokens, "SY_PROFILE")) return refuse(kProfileMessage);

  verdict.checked.statement = std::move(statement.text);
  verdict.checked.names = distinct_names(tokens);
  return verdict;
}

Status check_read_only_sql(std::string_view sql) {
  GuardVerdict verdict = guard_read_only_sql(sql);
  if (verdict.refusal) return ToolError::input(std::move(*verdict.refusal));
  return Ok{};
}

}  // namespace tallyra::guard
