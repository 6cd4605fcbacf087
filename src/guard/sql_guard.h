// The SQL guard of run_query: lets through one read-only SELECT (or WITH ... SELECT) statement
// that calls no sequence or stored routine and reads neither the server's monitoring and security
// tables, nor the application's credential tables, nor the company profile.
//
// Every check reads the tokens of one Firebird-aware lexer (guard/lexer.h), so text inside string
// literals and comments is never taken for SQL, and no quoting trick hides SQL from the checks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tallyra::guard {

// The application tables that hold credentials: run_query refuses them, list_tables hides them
// and describe_table refuses them.
inline constexpr std::array<std::string_view, 8> CREDENTIAL_TABLES = {
    "SY_USER", "SY_PASSKEY", "SY_TOKEN",    "SY_SESSION",
    "REGUSER", "REGDATA",    "USERS_RIGHT", "SY_USER_RIGHT"};

// What a statement that passed needs for running.
struct CheckedSql {
  // The text to run: comments replaced by a blank, white space trimmed, the trailing semicolons
  // removed. String literals stay exactly as written.
  std::string statement;
  // For the catalogue check (guard/routine_check.h): names in table positions, which may be
  // selectable procedures without parameters, and the built-ins called that a stored function of
  // the same name would replace.
  std::vector<std::string> table_names;
  std::vector<std::string> function_names;
};

struct GuardVerdict {
  std::optional<std::string> refusal;  // why the SQL may not run; empty when it may
  CheckedSql checked;                  // filled only when there is no refusal
};

// Checks `sql`; the first refusal ends the check.
GuardVerdict guard_read_only_sql(std::string_view sql);

// Ok when `sql` may run, else an error holding guard_read_only_sql's refusal message.
Status check_read_only_sql(std::string_view sql);

}  // namespace tallyra::guard
