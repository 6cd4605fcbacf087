// Money figures that the tools compute themselves (totals, balances, a preview's tax).
#pragma once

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

}  // namespace tallyra
