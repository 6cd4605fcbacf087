/*
 * Converts between `Day`, a count of days since 1970-01-01 (the `sys_days` epoch), and civil dates
 * through `std::chrono::year_month_day`. Arithmetic works on the raw count, while the year, month
 * and day lookups decode it again on each call. `local_today` reads the date from the platform's
 * local time text and falls back to the UTC day when that text does not parse.
 */
#include "sim/db/calendar.h"

#include <chrono>
#include <cstdio>

#include "platform/process.h"

namespace tallyra::sim {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// `days{0}` is 1970-01-01, so a `Day` of 19723 decodes to 2024-01-01.
year_month_day civil(Day day) { return year_month_day{sys_days{days{day.days}}}; }

Day from_civil(year_month_day date) {
  return Day{static_cast<std::int32_t>(sys_days{date}.time_since_epoch().count())};
}

}  // namespace

Day make_day(int year, unsigned month, unsigned day) {
  return from_civil(
      year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}});
}

// Plain integer arithmetic, so months and years need no special case: 2024-01-31 plus 1 is
// 2024-02-01.
Day add_days(Day day, int count) { return Day{day.days + count}; }

int days_between(Day from, Day to) { return to.days - from.days; }

int year_of(Day day) { return static_cast<int>(civil(day).year()); }

unsigned month_of(Day day) { return static_cast<unsigned>(civil(day).month()); }

unsigned day_of_month(Day day) { return static_cast<unsigned>(civil(day).day()); }

bool is_weekday(Day day) {
  const std::chrono::weekday weekday{sys_days{days{day.days}}};
  return weekday != std::chrono::Saturday && weekday != std::chrono::Sunday;
}

Day last_day_of_month(Day day) {
  const year_month_day date = civil(day);
  // `last` picks the month's final day, leap years included: any day of February 2024 gives
  // 2024-02-29.
  return from_civil(year_month_day{date.year() / date.month() / std::chrono::last});
}

std::string day_text(Day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", year_of(day), month_of(day),
                day_of_month(day));
  return text;
}

Day local_today() {
  // "YYYY-MM-DD hh:mm:ss" by the local clock.
  const std::string now = platform::local_time_text();
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  // If the text does not yield three numbers, the UTC day from the system clock is used, which
  // near midnight can differ from the local date.
  if (std::sscanf(now.c_str(), "%d-%u-%u", &year, &month, &day) != 3) {
    return Day{static_cast<std::int32_t>(
        std::chrono::floor<days>(std::chrono::system_clock::now()).time_since_epoch().count())};
  }
  return make_day(year, month, day);
}

}  // namespace tallyra::sim
