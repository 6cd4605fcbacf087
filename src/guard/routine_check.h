// The catalogue check that completes the guard where syntax cannot decide.
//
// A selectable procedure without parameters (SELECT * FROM P) reads like a table, and a stored or
// external function named like a built-in that Firebird finds by name (ABS, HASH ...) is called in
// the built-in's place. Only the database's catalogue tells them apart, so before a checked
// statement runs, run_query can run this SELECT (in the same read-only transaction kind) and
// refuse with kSideEffectMessage when it returns any row.
#pragma once

#include <optional>
#include <string>

#include "guard/sql_guard.h"

namespace tallyra::guard {

// A SELECT returning one row (the name) for each of `checked.table_names` that is a stored
// procedure and each of `checked.function_names` that is a stored or external function, outside
// packages; nothing when there is no name to look up.
std::optional<std::string> routine_check_sql(const CheckedSql& checked);

}  // namespace tallyra::guard
