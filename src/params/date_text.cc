#include "params/date_text.h"

#include "text/unicode.h"

namespace tallyra::params {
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

// Writes year (1..9999), month and day zero-padded as YYYY-MM-DD.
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

}  // namespace

std::optional<std::string> date_of(std::string_view text) {
  const std::string_view s = text::trim(text);
  int year = 0;
  int month = 0;
  int day = 0;
  std::size_t pos = 0;
  if (!read_number(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  if (!read_number(s, pos, 2, month) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  if (!read_number(s, pos, 2, day) || pos != s.size()) return std::nullopt;
  // Year 0 is refused as well: the company database has no dates before 0001-01-01.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) {
    return std::nullopt;
  }
  return format_date(year, month, day);
}

Status period_refusal(const Json& start, const Json& end) {
  if (!start.is_string() || !end.is_string()) return Ok{};
  const std::optional<std::string> first = date_of(start.get_ref<const std::string&>());
  const std::optional<std::string> last = date_of(end.get_ref<const std::string&>());
  // Written as YYYY-MM-DD, dates compare as texts.
  if (first && last && *first > *last) {
    return ToolError::input(kPeriodBackwards);
  }
  return Ok{};
}

}  // namespace tallyra::params
