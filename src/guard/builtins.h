// What may stand before an opening parenthesis in a read-only Firebird 3 SELECT.
//
// Everything else before "(" is a call of a stored procedure or function, and those can change
// data. The lists were measured on Firebird 3: for each name, a stored function of that name was
// created (where Firebird allowed it) and the name was called.
#pragma once

#include <string_view>

namespace tallyra::guard {

// Built-in functions and constructs that Firebird parses as keywords: a stored function of the
// same name is never called through them (AVG, CAST, SUBSTRING, IIF, LIST, ROW_NUMBER ...).
bool is_keyword_function(std::string_view upper_name);

// Built-in functions that Firebird finds by name (ABS, HASH, LPAD, RDB$GET_CONTEXT ...): read-only
// as built in, but a stored or external function of the same name in the database is called in
// their place. GEN_ID and RDB$SET_CONTEXT, which change state, are not among them.
bool is_named_function(std::string_view upper_name);

// Keywords that may be followed by a parenthesis and that Firebird never takes for a function
// name: clause and predicate words (IN, EXISTS, AS, OVER, FIRST ...) and type names (VARCHAR ...).
bool is_keyword_before_parenthesis(std::string_view upper_name);

// Constructs whose parentheses hold a FROM that is not a FROM clause (EXTRACT(YEAR FROM ...)).
bool has_inner_from(std::string_view upper_name);

}  // namespace tallyra::guard
