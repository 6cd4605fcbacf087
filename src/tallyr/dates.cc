#include "tallyr/dates.h"

#include <ctime>
#include <mutex>
#include <utility>

#include "text/unicode.h"

namespace tallyra {
namespace {

// Reads 1 to `max_digits` decimal digits at `pos`; false when there are none.
bool read_number(std::string_view s, std::size_t& pos, std::size_t max_digits, int& value) {
  const std::size_t start = pos;
  value = 0;
  while (pos < s.size() && pos - start < max_digits && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
  }
  return pos > start;
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Writes year (0..9999), month and day zero-padded as YYYY-MM-DD.
std::string format_date(int year, int month, int day) {
  std::string out = "0000-00-00";
  auto put = [&out](std::size_t end, int value) {
    for (std::size_t i = end; value > 0; --i, value /= 10)
      out[i] = static_cast<char>('0' + value % 10);
  };
  put(3, year);
  put(6, month);
  put(9, day);
  return out;
}

// Year 0 is refused as well: the company database has no dates before 0001-01-01.
bool parse_date(std::string_view s, int& year, int& month, int& day) {
  std::size_t pos = 0;
  if (!read_number(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-') return false;
  if (!read_number(s, pos, 2, month) || pos >= s.size() || s[pos++] != '-') return false;
  if (!read_number(s, pos, 2, day) || pos != s.size()) return false;
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

std::mutex& clock_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<std::string()>& test_today() {
  static std::function<std::string()> today;
  return today;
}

std::string local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return format_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
long long days_from_civil(long long year, long long month, long long day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long year_of_era = year - era * 400;
  const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::optional<double> ole_day_number(std::string_view date) {
  int year = 0;
  int month = 0;
  int day = 0;
  if (date.size() != 10 || !parse_date(date, year, month, day)) return std::nullopt;
  // 1899-12-30 is 25569 days before 1970-01-01.
  return static_cast<double>(days_from_civil(year, month, day) + 25569);
}

Result<std::optional<std::string>> parse_optional_date(std::string_view text,
                                                       std::string_view name) {
  const std::string_view trimmed = text::trim(text);
  if (trimmed.empty()) return std::optional<std::string>();
  int year = 0;
  int month = 0;
  int day = 0;
  if (!parse_date(trimmed, year, month, day)) {
    return ToolError::message(std::string(name) + " must be a date in YYYY-MM-DD format");
  }
  return std::optional<std::string>(format_date(year, month, day));
}

std::string today_text() {
  {
    std::lock_guard<std::mutex> lock(clock_mutex());
    if (test_today()) return test_today()();
  }
  return local_today();
}

std::string first_of_year_text() { return today_text().substr(0, 4) + "-01-01"; }

void set_today_for_tests(std::function<std::string()> today) {
  std::lock_guard<std::mutex> lock(clock_mutex());
  test_today() = std::move(today);
}

Result<std::string> parse_required_date(std::string_view text, std::string_view name) {
  Result<std::optional<std::string>> parsed = parse_optional_date(text, name);
  if (!parsed.ok()) return std::move(parsed).error();
  if (!parsed->has_value()) {
    return ToolError::message(std::string(name) + " must be a date in YYYY-MM-DD format");
  }
  return std::move(**parsed);
}

}  // namespace tallyra
