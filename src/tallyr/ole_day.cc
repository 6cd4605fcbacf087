/*
 * Turns a "%Y-%m-%d" text into an OLE day number. It reads up to four, two and two digits
 * separated by '-', rejects trailing text and impossible days, counts days from 1970 with a
 * 400-year-cycle formula, and then shifts the count to the 1899-12-30 epoch.
 */
#include "tallyr/ole_day.h"

#include <cstdint>

#include "text/unicode.h"

namespace tallyra {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of the counted year; each era is
  // 400 years of 146097 days. Tracing 2024-01-15: y becomes 2023, era is 5, yoe is 23, doy is 320,
  // doe is 8720, and 730485 + 8720 - 719468 gives 19737.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Up to `most` decimal digits at `pos`, at least one.
std::optional<unsigned> digits(std::string_view text, std::size_t& pos, std::size_t most) {
  unsigned value = 0;
  std::size_t count = 0;
  // The digit limit stops the loop, so "20245-01-01" leaves the fifth digit unread and is then
  // rejected because no '-' follows.
  while (pos < text.size() && count < most && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ole_day_of(std::string_view text) {
  const std::string_view t = text::trim(text);
  std::size_t pos = 0;
  const auto year = digits(t, pos, 4);
  if (!year || pos >= t.size() || t[pos++] != '-') return std::nullopt;
  const auto month = digits(t, pos, 2);
  if (!month || pos >= t.size() || t[pos++] != '-') return std::nullopt;
  const auto day = digits(t, pos, 2);
  if (!day || pos != t.size()) return std::nullopt;
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month is checked before it indexes kDays, which keeps the index within 0 to 11; day 0 is
  // refused here.
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  // leap(0) is true, so year 0000 has a 29 February.
  const unsigned last = kDays[*month - 1] + (*month == 2 && leap(*year) ? 1 : 0);
  if (*day > last) return std::nullopt;
  const std::int64_t since_epoch = days_from_civil(*year, *month, *day);
  // 19737 + 25569 = 45306 for 2024-01-15.
  return static_cast<double>(since_epoch + 25569);  // 1899-12-30 is 25569 days before 1970
}

}  // namespace tallyra
