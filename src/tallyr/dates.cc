/*
 * Turns tool date arguments into YYYY-MM-DD text through params::date_of, converts such a text to
 * an OLE automation day number by counting civil days, and gives today's local date. today_text
 * first asks a mutex-guarded function that tests install with set_today_for_tests and falls back
 * to the local clock; first_of_year_text is built on it. parse_required_date runs
 * parse_optional_date and then also refuses the blank case.
 */
#include "tallyr/dates.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "common/mutex.h"
#include "params/date_text.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

std::string format_date(int year, int month, int day) {
  char text[48];
  // The buffer is large enough for any int values, and each part is zero-padded, so a year of 7 is
  // written as 0007.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// The day that tests set in place of the clock's.
struct TestToday {
  Mutex mutex;  // guards `today`, which tests set while tools may read the date
  std::function<std::string()> today GUARDED_BY(mutex);
};

TestToday& test_today() {
  // A function-local static, so the test hook is created once and only on first use.
  static TestToday set;
  return set;
}

std::string local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0.
  return format_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
long long days_from_civil(long long year, long long month, long long day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at a year's end.
  year -= month <= 2 ? 1 : 0;
  // Floor division, so negative years land in the right 400-year era.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long year_of_era = year - era * 400;
  // Days since March 1: month 3 gives (0 + 2) / 5 = 0, month 1 gives (1530 + 2) / 5 = 306.
  const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era has 146097 days; 719468 moves the origin from 0000-03-01 to 1970-01-01.
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::optional<double> ole_day_number(std::string_view date) {
  int year = 0;
  int month = 0;
  int day = 0;
  // Only a date as the argument readers write it back: YYYY-MM-DD, a day that exists.
  const std::optional<std::string> written = params::date_of(date);
  // Text that date_of accepts but would write differently, such as a one-digit month or blanks
  // around it, is refused.
  if (!written || *written != date) return std::nullopt;
  if (std::sscanf(written->c_str(), "%d-%d-%d", &year, &month, &day) != 3) return std::nullopt;
  // 1899-12-30 is 25569 days before 1970-01-01.
  return static_cast<double>(days_from_civil(year, month, day) + 25569);
}

Result<std::optional<std::string>> parse_optional_date(std::string_view text,
                                                       std::string_view name) {
  // Blank text means no date and is not an error.
  if (text::trim(text).empty()) return std::optional<std::string>();
  std::optional<std::string> date = params::date_of(text);
  if (!date) return ToolError::input(std::string(name) + " must be a date in YYYY-MM-DD format");
  return date;
}

std::string today_text() {
  {
    TestToday& set = test_today();
    MutexLock lock(set.mutex);
    // The test function runs while the lock is held, so it must not call set_today_for_tests.
    if (set.today) return set.today();
  }
  return local_today();
}

// The first four characters are the year, since today_text gives YYYY-MM-DD.
std::string first_of_year_text() { return today_text().substr(0, 4) + "-01-01"; }

void set_today_for_tests(std::function<std::string()> today) {
  TestToday& set = test_today();
  MutexLock lock(set.mutex);
  set.today = std::move(today);
}

Result<std::string> parse_required_date(std::string_view text, std::string_view name) {
  Result<std::optional<std::string>> parsed = parse_optional_date(text, name);
  if (!parsed.ok()) return std::move(parsed).error();
  if (!parsed->has_value()) {
    return ToolError::input(std::string(name) + " must be a date in YYYY-MM-DD format");
  }
  return std::move(**parsed);
}

}  // namespace tallyra
