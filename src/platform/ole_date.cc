#include "platform/ole_date.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tallyra::platform {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// Seconds from the OLE epoch to the first and past the last representable moment.
const std::int64_t kEpochDays = days_from_civil(1899, 12, 30);
const std::int64_t kFirstSecond = (days_from_civil(0, 1, 1) - kEpochDays) * kSecondsPerDay;
const std::int64_t kEndSecond = (days_from_civil(10000, 1, 1) - kEpochDays) * kSecondsPerDay;

// The whole second at which the moment of `day` falls, counted from the epoch: the fraction of a
// second is dropped (the count runs linearly, so a moment before the epoch drops it towards the
// earlier second), never rounded into the next second, day or year. A day number carries a moment
// only to within its own precision: one that lies that close to a whole second is that second, so
// 10:00:00, whose day number is not exact in binary, stays 10:00:00 and not 09:59:59.
double whole_second(double day) {
  const double seconds = day * static_cast<double>(kSecondsPerDay);
  const double nearest = std::round(seconds);
  const double magnitude = std::fabs(day);
  // The gap to the next double up, as nextafter gives it, taken from the bits: a day number that is
  // not negative steps up by one in its last bit.
  const double next = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) + 1);
  const double precision = 2 * static_cast<double>(kSecondsPerDay) * (next - magnitude);
  if (std::fabs(seconds - nearest) <= precision) return nearest;
  return std::floor(seconds);
}

// The second of a moment as a count from the epoch, or nothing outside the years 0 to 9999.
std::optional<std::int64_t> epoch_second(double day) {
  if (std::isnan(day)) day = 0;
  const double seconds = whole_second(day);
  // Compared as doubles first, so that no value outside the range is converted to an integer.
  if (!(seconds >= static_cast<double>(kFirstSecond) &&
        seconds < static_cast<double>(kEndSecond))) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(seconds);
}

// Splits seconds from the epoch into whole days and the seconds into the last of them.
void split_days(std::int64_t total, std::int64_t& days, std::int64_t& rest) {
  days = total / kSecondsPerDay;
  rest = total % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
}

// Two decimal digits of a value below 100, and four of one below 10000.
void put_digits2(char* at, unsigned value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}
void put_digits4(char* at, unsigned value) {
  put_digits2(at, value / 100);
  put_digits2(at + 2, value % 100);
}

// "hh:mm:ss" of the seconds into a day (below 86400), at `at`.
void put_clock(char* at, std::int64_t rest) {
  put_digits2(at, static_cast<unsigned>(rest / 3600));
  at[2] = ':';
  put_digits2(at + 3, static_cast<unsigned>(rest / 60 % 60));
  at[5] = ':';
  put_digits2(at + 6, static_cast<unsigned>(rest % 60));
}

std::string clock_text(std::int64_t rest) {
  char text[8];
  put_clock(text, rest);
  return std::string(text, sizeof text);
}

}  // namespace

std::size_t write_ole_date_text(double day, char* text) {
  std::int64_t days = 0;
  std::int64_t rest = 0;
  if (const double seconds = day * static_cast<double>(kSecondsPerDay);
      day == std::trunc(day) && seconds >= static_cast<double>(kFirstSecond) &&
      seconds < static_cast<double>(kEndSecond)) {
    // A whole day, as a date field's values are: its own second, at midnight, without the
    // rounding of a moment. (Whole days within the range are exact in a double, and so are their
    // seconds.)
    days = static_cast<std::int64_t>(day);
  } else {
    const std::optional<std::int64_t> total = epoch_second(day);
    if (!total) return 0;
    split_days(*total, days, rest);
  }
  const Civil date = civil_from_days(kEpochDays + days);
  // The range check keeps the year within 0 to 9999: four digits.
  put_digits4(text, static_cast<unsigned>(date.year));
  text[4] = '-';
  put_digits2(text + 5, date.month);
  text[7] = '-';
  put_digits2(text + 8, date.day);
  if (rest == 0) return 10;
  text[10] = ' ';
  put_clock(text + 11, rest);
  return kOleDateTextMax;
}

std::optional<std::string> ole_date_text(double day) {
  char text[kOleDateTextMax];
  const std::size_t size = write_ole_date_text(day, text);
  if (size == 0) return std::nullopt;
  return std::string(text, size);
}

std::optional<std::string> ole_time_text(double day) {
  const std::optional<std::int64_t> total = epoch_second(day);
  if (!total) return std::nullopt;
  std::int64_t days = 0;
  std::int64_t rest = 0;
  split_days(*total, days, rest);
  return clock_text(rest);
}

}  // namespace tallyra::platform
