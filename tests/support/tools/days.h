// Days as the tools write them (YYYY-MM-DD), moved by whole days: for tests that ask about a day
// relative to another or to today.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "tallyr/dates.h"

namespace tallyra::test_support {

// YYYY-MM-DD moved by `days` (negative: back).
inline std::string add_days(const std::string& day, int days) {
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  std::sscanf(day.c_str(), "%d-%u-%u", &y, &m, &d);
  const std::chrono::sys_days moved =
      std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}} +
      std::chrono::days{days};
  const std::chrono::year_month_day ymd{moved};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

// The local date `days` days before today, YYYY-MM-DD.
inline std::string days_before_today(int days) { return add_days(today_text(), -days); }

}  // namespace tallyra::test_support
