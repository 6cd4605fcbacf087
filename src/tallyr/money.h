// Money figures that the tools compute themselves (totals, balances, a preview's tax).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra {

// x rounded to two decimals (x * 100 rounded half away from zero, divided by 100) as a JSON
// floating-point number (a whole amount keeps its fraction: 1500.0); null when not finite. A
// result of zero is always written 0.0, never -0.0.
Json round_money(double x);

// `row[key]` as a double: a JSON number gives its value; a missing key or any other value gives 0
// (text holding digits is not parsed).
double number_field(const Json& row, std::string_view key);

// The bounds of what the writing tools send to be saved. Money fields keep two decimals
// (NUMERIC(18,2) in the stand-in), quantities and prices four (NUMERIC(18,4)); a double keeps every
// cent, or every ten-thousandth, exactly only well below these, and sums and products of values
// within them stay exact too.
inline constexpr double kLargestAmount = 999999999999.99;
inline constexpr double kLargestQuantity = 99999999999.9999;
// Exchange rates keep eight decimals (NUMERIC(18,8)); a double keeps fifteen digits exactly.
inline constexpr double kLargestRate = 9999999.99999999;

// The refusal of an amount `what` ("amount", "Line 2: qty x unit_price") that lies beyond
// kLargestAmount either way or is not finite: "{what} must be between -999999999999.99 and
// 999999999999.99, the largest amount kept exactly to the cent"; nothing when it is within.
std::optional<std::string> amount_out_of_bounds(std::string_view what, double value);
// As amount_out_of_bounds for a quantity or price: "{what} must be between -99999999999.9999 and
// 99999999999.9999, the largest quantity or price kept exactly to 4 decimals".
std::optional<std::string> quantity_out_of_bounds(std::string_view what, double value);
// As amount_out_of_bounds for an exchange rate: "{what} must be between -9999999.99999999 and
// 9999999.99999999, the largest rate kept exactly to 8 decimals". Which rates the application
// takes (none at or below zero) is the application's to say.
std::optional<std::string> rate_out_of_bounds(std::string_view what, double value);

}  // namespace tallyra
