#include "records/field_value.h"

#include <cmath>
#include <string>

#include "platform/number_text.h"
#include "records/field_type_word.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

using platform::Variant;

ToolError refused(std::string_view field, std::string_view word, const Json& value) {
  return ToolError::message(std::string(field) + ": value " + value.dump() +
                            " is not valid for a " + std::string(word) + " field");
}

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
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
  while (pos < text.size() && count < most && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return value;
}

std::optional<double> read_number(std::string_view text) {
  return platform::parse_decimal(text::trim(text), true);
}

Result<Variant> integer_value(std::string_view field, const Json& value) {
  if (value.is_number_integer()) {
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= 2147483647u
                                                 : value.get<std::int64_t>() >= -2147483648LL &&
                                                       value.get<std::int64_t>() <= 2147483647LL;
    if (fits) return Variant::i4(static_cast<std::int32_t>(value.get<std::int64_t>()));
    return refused(field, "integer", value);
  }
  if (value.is_string()) {
    const auto number = read_number(value.get_ref<const std::string&>());
    if (number && std::isfinite(*number)) {
      const double whole = std::trunc(*number);
      if (whole >= -2147483648.0 && whole <= 2147483647.0) {
        return Variant::i4(static_cast<std::int32_t>(whole));
      }
    }
  }
  return refused(field, "integer", value);
}

Result<Variant> boolean_value(std::string_view field, const Json& value) {
  if (value.is_number()) return Variant::boolean(value.get<double>() != 0);
  if (value.is_string()) {
    const std::string word = text::ascii_lower(text::trim(value.get_ref<const std::string&>()));
    if (word == "1" || word == "t" || word == "true" || word == "yes") {
      return Variant::boolean(true);
    }
    if (word == "0" || word == "f" || word == "false" || word == "no") {
      return Variant::boolean(false);
    }
  }
  return refused(field, "boolean", value);
}

Result<Variant> number_value(std::string_view field, const Json& value) {
  if (value.is_number()) return Variant::r8(value.get<double>());
  if (value.is_string()) {
    const auto number = read_number(value.get_ref<const std::string&>());
    if (number && std::isfinite(*number)) return Variant::r8(*number);
  }
  return refused(field, "number", value);
}

Result<Variant> date_value(std::string_view field, const Json& value) {
  if (value.is_number()) return Variant::r8(value.get<double>());
  if (value.is_string()) {
    if (auto day = ole_day_of(value.get_ref<const std::string&>())) return Variant::r8(*day);
    return ToolError::message(std::string(field) + " must be a date in YYYY-MM-DD format");
  }
  return refused(field, "date", value);
}

Result<Variant> text_value(std::string_view field, const Json& value) {
  if (value.is_number()) return Variant::r8(value.get<double>());
  if (value.is_string()) return Variant::bstr_utf8(value.get_ref<const std::string&>());
  return refused(field, "text", value);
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
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  const unsigned last = kDays[*month - 1] + (*month == 2 && leap(*year) ? 1 : 0);
  if (*day > last) return std::nullopt;
  const std::int64_t since_epoch = days_from_civil(*year, *month, *day);
  return static_cast<double>(since_epoch + 25569);  // 1899-12-30 is 25569 days before 1970
}

Result<platform::Variant> field_value(std::string_view field, std::int32_t code,
                                      const Json& value) {
  if (value.is_null()) return Variant::empty();
  if (value.is_boolean()) return Variant::boolean(value.get<bool>());
  const std::string_view word = field_type_word(code);
  if (word == "integer") return integer_value(field, value);
  if (word == "boolean") return boolean_value(field, value);
  if (word == "number") return number_value(field, value);
  if (word == "date") return date_value(field, value);
  return text_value(field, value);
}

}  // namespace tallyra
