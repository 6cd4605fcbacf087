// The bounds of the values the application stores, and its arithmetic on amounts: a value a
// column cannot hold is refused with a message naming the field, the bound and the value, and
// every sum and product of amounts is checked, so that nothing wraps around.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "sim/db/database.h"

namespace tallyra::sim {

// A NUMERIC(18, s) column holds 18 digits: at most this many units of 10^-s either way.
inline constexpr std::int64_t kMaxUnits = 999'999'999'999'999'999;
// A memo is written as one SQL literal, which holds at most 65535 bytes; 16000 characters of
// UTF-8 always fit.
inline constexpr std::size_t kMaxMemoCharacters = 16000;
// The day numbers of 0001-01-01 and 9999-12-31, the first and last day a DATE column holds.
inline constexpr double kFirstDay = -693593;
inline constexpr double kLastDay = 2958465;

// Units rounded from an exact amount, held to just past the bound so that an out-of-range
// amount stays out of range and never wraps.
std::int64_t bounded_units(long double exact);
// a + b and a - b, held the same way.
std::int64_t add_units(std::int64_t a, std::int64_t b);
bool units_in_range(std::int64_t units);

// The bound of a numeric column as text ("9999999999999999.99").
std::string units_limit(int places);

// "{field} is out of range: at most {bound} either way, got {value}{where}."
ToolError out_of_range(std::string_view field, int places, std::string_view value,
                       std::string_view where = {});
// Units of 10^-places, exact or not, as decimal text with the places ("100000000000000000.00").
std::string units_text(long double units, int places);
// An amount in cents in the company's currency at `rate` (units of 10^-8), to the cent as it is
// stored: refused, naming `field` and the exact amount, when no money column holds it.
Status check_home_amount(std::string_view field, std::int64_t cents, std::int64_t rate,
                         std::string_view where = {});

// A text's length against its column; a memo against kMaxMemoCharacters.
Status check_length(const Column& column, std::string_view text);
// A day number against the days a DATE column holds.
Status check_day(const Column& column, double day);
// A day number as YYYY-MM-DD.
std::string ole_day_text(double day);

}  // namespace tallyra::sim
