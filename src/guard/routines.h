// Finds what in a SELECT could run a stored procedure or function.
//
// Firebird runs a routine for: a name followed by "(" that is not a built-in (anywhere in an
// expression, package-qualified or not), a quoted name followed by "(", and a procedure in a table
// position (after FROM, JOIN, or a comma of a FROM list), with or without parentheses. Without
// parentheses a selectable procedure looks exactly like a table, so table positions are reported
// for a catalogue check, as are built-ins that a stored function of the same name would replace.
#pragma once

#include <string>
#include <vector>

#include "guard/lexer.h"

namespace tallyra::guard {

struct RoutineScan {
  // A call that Firebird would run as a stored procedure or function, or a package-qualified
  // procedure in a table position.
  bool calls_routine = false;
  // Names in table positions, as Firebird looks them up, each once, in order of appearance: tables,
  // views, CTE names, or selectable procedures without parameters.
  std::vector<std::string> table_names;
  // Built-ins called that Firebird finds by name (is_named_function), each once.
  std::vector<std::string> function_names;
};

// `tokens` are the significant tokens of one statement.
RoutineScan scan_routines(const std::vector<Token>& tokens);

}  // namespace tallyra::guard
