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

}  // namespace

std::optional<std::string> ole_date_text(double day) {
  if (std::isnan(day)) day = 0;
  const double seconds = std::round(day * static_cast<double>(kSecondsPerDay));
  // Compared as doubles first, so that no value outside the range is converted to an integer.
  if (!(seconds >= static_cast<double>(kFirstSecond) &&
        seconds < static_cast<double>(kEndSecond))) {
    return std::nullopt;
  }
  const auto total = static_cast<std::int64_t>(seconds);
  std::int64_t days = total / kSecondsPerDay;
  std::int64_t rest = total % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const Civil date = civil_from_days(kEpochDays + days);
  char text[32];
  int size = 0;
  if (rest == 0) {
    size = std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year),
                         date.month, date.day);
  } else {
    const auto hours = static_cast<unsigned>(rest / 3600);
    const auto minutes = static_cast<unsigned>(rest / 60 % 60);
    const auto secs = static_cast<unsigned>(rest % 60);
    size = std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02u:%02u:%02u",
                         static_cast<long long>(date.year), date.month, date.day, hours, minutes,
                         secs);
  }
  return std::string(text, static_cast<std::size_t>(size));
}

}  // namespace tallyra::platform
