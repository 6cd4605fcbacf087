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

// The longest SQL text the guard reads; a longer one is refused before it is read at all. Far above
// any query written by hand or by an assistant, and it bounds what the guard and the engine spend.
inline constexpr std::size_t kMaxSqlBytes = std::size_t{1} << 20;

// The deepest expression tree (guard/complexity.h) that the guard lets through. Measured with
// bench/run-sql-depth on Firebird 3 with an 8 MB stack, the engine's stack overflows from about
// 12,700 nested ABS( calls, 13,300 levels of || (6,650 terms), 20,700 ORs or 22,500 terms of
// 1+1+...; subqueries, UNIONs and JOINs stop at its 256-context limit, and bracket nesting
// deeper than a few thousand takes the parser minutes. 500 leaves a margin of about 25 there and
// of about 3 even on a 1 MB stack (about 1,580 nested ABS( or 830 terms of || overflow it); no
// query written for reading comes near it.
inline constexpr std::size_t kMaxExpressionDepth = 500;

// What a statement that passed needs for running.
struct CheckedSql {
  // The text to run: comments replaced by a blank, white space trimmed, the trailing semicolons
  // removed. String literals stay exactly as written.
  std::string statement;
  // For the catalogue check (guard/routine_check.h): every name in the statement as Firebird looks
  // it up (unquoted names upper-cased), each once, sorted. Any of them may be a
  // selectable procedure without parameters (in a table position, bracketed joins included) or a
  // stored function that replaces a built-in of the same name.
  std::vector<std::string> names;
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
