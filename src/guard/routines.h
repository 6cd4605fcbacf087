// Finds what in a SELECT runs a stored procedure or function, as syntax alone can tell.
//
// Firebird runs a routine for: a name followed by "(" that is not a built-in (anywhere in an
// expression, package-qualified or not), a quoted name followed by "(", and a procedure in a table
// position (after FROM, JOIN, or a comma of a FROM list) with parentheses or a package. What
// syntax cannot tell — a selectable procedure without parameters, which reads like a table
// wherever a table may stand, and a stored function that replaces a built-in of the same name —
// is left to the catalogue check (guard/routine_check.h), which looks up every name.
#pragma once

#include <vector>

#include "guard/lexer.h"

namespace tallyra::guard {

struct RoutineScan {
  // A call that Firebird would run as a stored procedure or function, or a package-qualified
  // procedure in a table position.
  bool calls_routine = false;
};

// `tokens` are the significant tokens of one statement.
RoutineScan scan_routines(const std::vector<Token>& tokens);

}  // namespace tallyra::guard
