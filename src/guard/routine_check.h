// The catalogue check that completes the guard where syntax cannot decide.
//
// A selectable procedure without parameters reads like a table wherever a table may stand
// (SELECT * FROM P, SELECT X FROM (P LEFT JOIN T ON 1=1)), and a stored or external function named
// like a built-in that Firebird finds by name (ABS, HASH ...) is called in the built-in's place.
// Only the database's catalogue tells them apart, so before a checked statement runs, run_query
// runs this SELECT (in the same read-only transaction kind) and refuses with kSideEffectMessage
// when it returns any row: no name anywhere in the statement may name a stored procedure or
// function, packaged or not.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "guard/sql_guard.h"

namespace tallyra::guard {

// Firebird 3 takes at most 1500 values in one IN list; longer lists of names are split.
inline constexpr std::size_t kNamesPerInList = 1000;

// A SELECT returning one row (the name) for each of `checked.names` that names a stored procedure
// or a stored or external function; nothing when there is no name to look up.
std::optional<std::string> routine_check_sql(const CheckedSql& checked);

}  // namespace tallyra::guard
