#include "guard/sql_guard.h"

#include <algorithm>

#include "guard/lexer.h"
#include "guard/messages.h"
#include "guard/names.h"
#include "guard/routines.h"
#include "guard/statement.h"

namespace tallyra::guard {
namespace {

// Words that have no place in a read-only query. They are looked for as whole words in every
// unquoted and quoted name, so a column or table called DELETE is refused too, while UPDATED or
// RDB$DELETE_RULE pass.
constexpr std::string_view kForbiddenKeywords[] = {
    "INSERT", "UPDATE",   "DELETE", "MERGE",  "UPSERT", "EXECUTE",  "EXEC", "ALTER",   "DROP",
    "CREATE", "RECREATE", "GRANT",  "REVOKE", "COMMIT", "ROLLBACK", "SET",  "DECLARE", "RETURNING"};

bool is_word_at(const std::vector<Token>& tokens, std::size_t i, std::string_view upper) {
  return i < tokens.size() && is_word(tokens[i], upper);
}

// The upper-cased text of every name token, in order; other tokens give an empty text.
std::vector<std::string> upper_names(const std::vector<Token>& tokens) {
  std::vector<std::string> out;
  out.reserve(tokens.size());
  for (const Token& t : tokens) out.push_back(is_name(t) ? ascii_upper(firebird_name(t)) : "");
  return out;
}

// The leftmost forbidden keyword, or WITH LOCK (which locks, and so writes, the rows it reads).
std::optional<std::string> forbidden_keyword(const std::vector<Token>& tokens,
                                             const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (is_word(tokens[i], "WITH") && is_word_at(tokens, i + 1, "LOCK")) return "WITH LOCK";
    std::size_t best = std::string::npos;
    std::string_view found;
    for (std::string_view keyword : kForbiddenKeywords) {
      const std::size_t pos = find_word(names[i], keyword);
      if (pos < best) best = pos, found = keyword;
    }
    if (!found.empty()) return std::string(found);
  }
  return std::nullopt;
}

bool uses_sequence_or_context(const std::vector<Token>& tokens,
                              const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (is_word(tokens[i], "NEXT") && is_word_at(tokens, i + 1, "VALUE") &&
        is_word_at(tokens, i + 2, "FOR"))
      return true;
    if (find_word(names[i], "RDB$SET_CONTEXT") != std::string::npos) return true;
  }
  return false;
}

std::optional<std::string> system_table(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (auto table = find_system_table(name)) return table;
  }
  return std::nullopt;
}

bool mentions(const std::vector<std::string>& names, std::string_view table) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return find_word(name, table) != std::string::npos;
  });
}

}  // namespace

GuardVerdict guard_read_only_sql(std::string_view sql) {
  GuardVerdict verdict;
  auto refuse = [&](std::string_view message) {
    verdict.refusal = std::string(message);
    return std::move(verdict);
  };

  LexResult lexed = lex_sql(sql);
  if (lexed.error) return refuse(*lexed.error);
  Statement statement = extract_statement(sql, lexed.tokens);
  if (statement.error) return refuse(*statement.error);
  if (is_empty_statement(statement)) return refuse(kSelectOnlyMessage);

  const std::vector<Token>& tokens = statement.tokens;
  if (std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return is_punct(t, ';'); }))
    return refuse(kSingleStatementMessage);
  if (!is_word(tokens.front(), "SELECT") && !is_word(tokens.front(), "WITH"))
    return refuse(kSelectOnlyMessage);

  const std::vector<std::string> names = upper_names(tokens);
  if (auto keyword = forbidden_keyword(tokens, names)) return refuse(keyword_message(*keyword));

  RoutineScan routines = scan_routines(tokens);
  if (routines.calls_routine || uses_sequence_or_context(tokens, names))
    return refuse(kSideEffectMessage);

  if (auto table = system_table(names)) return refuse(system_table_message(*table));
  for (std::string_view table : CREDENTIAL_TABLES) {
    if (mentions(names, table)) return refuse(credential_table_message(table));
  }
  if (mentions(names, "SY_PROFILE")) return refuse(kProfileMessage);

  verdict.checked.statement = std::move(statement.text);
  verdict.checked.table_names = std::move(routines.table_names);
  verdict.checked.function_names = std::move(routines.function_names);
  return verdict;
}

Status check_read_only_sql(std::string_view sql) {
  GuardVerdict verdict = guard_read_only_sql(sql);
  if (verdict.refusal) return ToolError::message(std::move(*verdict.refusal));
  return Ok{};
}

}  // namespace tallyra::guard
