/*
 * Range checks and bounded arithmetic for amounts held as integer units, plus length and date
 * checks and the texts their messages show. bounded_units clamps any exact result to one unit past
 * kMaxUnits on either side, so an overflowing amount stays out of range and units_in_range can
 * still catch it. out_of_range turns such an amount into an input error. check_home_amount does
 * its currency conversion in 128 bits so the product cannot overflow. Dates arrive as OLE day
 * numbers and are shifted to a count from 1970-01-01 for day_text.
 */
#include "sim/app/value_bounds.h"

#include <cmath>
#include <cstdio>

#include "sim/db/calendar.h"
#include "sim/db/column_values.h"

namespace tallyra::sim {
namespace {

// Subtracting this turns an OLE day number into the count from 1970-01-01 that Day is built from.
constexpr double kOleDayOfUnixEpoch = 25569;  // 1970-01-01

// Characters of UTF-8 text: every byte that does not continue a character.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    // Bytes of the form 10xxxxxx continue a character, so "é" (two bytes) counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

std::int64_t bounded_units(long double exact) {
  const long double rounded = std::round(exact);
  // Written as !(x <= max) so that NaN, for which every comparison is false, lands on kMaxUnits +
  // 1 as +inf does. std::round takes halves away from zero: 2.5 gives 3.
  if (!(rounded <= static_cast<long double>(kMaxUnits))) return kMaxUnits + 1;  // NaN too
  if (rounded < -static_cast<long double>(kMaxUnits)) return -kMaxUnits - 1;
  return static_cast<std::int64_t>(rounded);
}

std::int64_t add_units(std::int64_t a, std::int64_t b) {
  // Both within twice the bound, the exact sum fits; it is then held just past the bound.
  const long double sum = static_cast<long double>(a) + static_cast<long double>(b);
  // kMaxUnits + 1 can still be added to: the result is clamped again, so an overflow stays just
  // past the bound rather than wrapping.
  return bounded_units(sum);
}

bool units_in_range(std::int64_t units) { return units >= -kMaxUnits && units <= kMaxUnits; }

std::string units_limit(int places) { return numeric_text(kMaxUnits, -places); }

ToolError out_of_range(std::string_view field, int places, std::string_view value,
                       std::string_view where) {
  return ToolError::input(std::string(field) + " is out of range: at most " + units_limit(places) +
                          " either way, got " + std::string(value) + std::string(where) + ".");
}

std::string units_text(long double units, int places) {
  long double scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  char text[64];
  // Units are divided by 10^places and printed with that many decimals: 12345 units at 2 places
  // gives "123.45".
  std::snprintf(text, sizeof text, "%.*Lf", places, units / scale);
  return text;
}

Status check_home_amount(std::string_view field, std::int64_t cents, std::int64_t rate,
                         std::string_view where) {
  // In 128 bits, where any amount times any rate fits; rounded as the conversion rounds.
  __extension__ using Wide = __int128;
  constexpr Wide kOne = 100000000;  // a rate of 1
  const Wide scaled = static_cast<Wide>(cents) * rate;
  // Rounds halves away from zero by adding or subtracting half a rate before the truncating
  // division. For 3 cents at rate 0.5 (50000000): 150000000 + 50000000 gives 2. For -3 cents it
  // gives -2.
  const Wide home = (scaled >= 0 ? scaled + kOne / 2 : scaled - kOne / 2) / kOne;
  if (home >= -kMaxUnits && home <= kMaxUnits) return Ok{};
  std::string text;
  // Writes the digits of the magnitude and pads to at least three, so 5 cents becomes "005" and
  // then "0.05".
  for (Wide left = home < 0 ? -home : home; left != 0 || text.size() < 3; left /= 10) {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(left % 10)));
  }
  text.insert(text.size() - 2, ".");
  if (home < 0) text.insert(text.begin(), '-');
  return out_of_range(field, 2, text, where);
}

Status check_length(const Column& column, std::string_view text) {
  std::size_t limit = 0;
  if (column.kind == ColumnKind::kText) limit = static_cast<std::size_t>(column.length);
  if (column.kind == ColumnKind::kBlobText) limit = kMaxMemoCharacters;
  // Only text columns (by their declared length) and memos are checked; other kinds, and a text
  // column whose length is 0, accept any text.
  if (limit == 0) return Ok{};
  // Counted in characters, not bytes, so multibyte text is held to the same limit.
  const std::size_t got = characters(text);
  if (got <= limit) return Ok{};
  return ToolError::input(column.name + " is too long: at most " + std::to_string(limit) +
                          " characters, got " + std::to_string(got) + ".");
}

Status check_day(const Column& column, double day) {
  // The upper end is kLastDay + 1, exclusive, so any time of day on 9999-12-31 still passes.
  if (day >= kFirstDay && day < kLastDay + 1) return Ok{};
  return ToolError::input(column.name +
                          " is out of range: dates run from 0001-01-01 to 9999-12-31, got " +
                          ole_day_text(day) + ".");
}

std::string ole_day_text(double day) {
  // Non-finite or huge values are printed as a bare number, since casting them to int32 would not
  // be defined.
  if (!std::isfinite(day) || std::fabs(day) > 1e8) return "day " + std::to_string(day);
  // floor drops the time of day; a negative fraction such as -0.5 falls to the day before.
  return day_text(Day{static_cast<std::int32_t>(std::floor(day) - kOleDayOfUnixEpoch)});
}

}  // namespace tallyra::sim
