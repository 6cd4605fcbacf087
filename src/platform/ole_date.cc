#include "platform/ole_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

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
  const double precision =
      2 * static_cast<double>(kSecondsPerDay) * (std::nextafter(magnitude, HUGE_VAL) - magnitude);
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

std::string clock_text(std::int64_t rest) {
  char text[16];
  const int size =
      std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(rest / 3600),
                    static_cast<unsigned>(rest / 60 % 60), static_cast<unsigned>(rest % 60));
  return std::string(text, static_cast<std::size_t>(size));
}

}  // namespace

std::optional<std::string> ole_date_text(double day) {
  const std::optional<std::int64_t> total = epoch_second(day);
  if (!total) return std::nullopt;
  std::int64_t days = 0;
  std::int64_t rest = 0;
  split_days(*total, days, rest);
  const Civil date = civil_from_days(kEpochDays + days);
  char text[32];
  const int size = std::snprintf(text, sizeof text, "%04lld-%02u-%02u",
                                 static_cast<long long>(date.year), date.month, date.day);
  std::string out(text, static_cast<std::size_t>(size));
  if (rest != 0) out += " " + clock_text(rest);
  return out;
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
