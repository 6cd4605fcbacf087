// The texts of the printable page: a field's display text, HTML escaping, money and quantities.
#pragma once

#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra {

// The display text of `row[field]`: a string trimmed of Unicode white space at both ends; a number
// as the JSON writer prints it; a boolean as true or false; missing, null, an array or an object
// as the empty text.
std::string value_text(const Json& row, std::string_view field);

// Safe for HTML element content: & < > and the double quote become entities, in that order (so
// no entity is escaped twice). The single quote stays: no attribute of the page ever holds data.
std::string html_escape(std::string_view text);

// An amount as money: |x| * 100 rounded half away from zero to a whole number (not a number
// counts as 0, beyond the largest 64-bit integer as that integer), thousands separated by commas,
// two decimals, and "-" in front when x itself is below zero (so -0.001 gives -0.00 and -0.0
// gives 0.00).
std::string format_money(double x);

// A quantity: a whole number without a decimal point (3), else two decimals rounded from the
// double's exact value with ties to even (2.5 gives 2.50, 0.125 gives 0.12); no separators.
// Negative zero prints as 0; infinities and NaN, which no stored quantity holds, as nothing.
std::string format_quantity(double q);

// `row[field]` as a double when it is a JSON number; nothing for any other value (a text holding
// digits included).
bool number_of(const Json& row, std::string_view field, double& out);

}  // namespace tallyra
