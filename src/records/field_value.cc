/*
 * Turns caller JSON into COM variants for dataset fields. field_value settles null and booleans
 * for every type, then dispatches on the kind word from field_type_word to one converter per kind.
 * Each converter accepts JSON numbers or strings. Anything a converter cannot take becomes an
 * input error from refused, naming the field, the dumped JSON and the kind.
 */
#include "records/field_value.h"

#include <cmath>
#include <string>

#include "platform/number_text.h"
#include "records/field_type_word.h"
#include "tallyr/ole_day.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

using platform::Variant;

ToolError refused(std::string_view field, std::string_view word, const Json& value) {
  return ToolError::input(std::string(field) + ": value " + value.dump() + " is not valid for a " +
                          std::string(word) + " field");
}

std::optional<double> read_number(std::string_view text) {
  return platform::parse_decimal(text::trim(text), true);
}

Result<Variant> integer_value(std::string_view field, const Json& value) {
  if (value.is_number_integer()) {
    // An unsigned JSON integer only needs the upper bound, while a signed one needs both bounds.
    // So 3000000000 and -2147483649 are refused, and -5 becomes VT_I4 -5.
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= 2147483647u
                                                 : value.get<std::int64_t>() >= -2147483648LL &&
                                                       value.get<std::int64_t>() <= 2147483647LL;
    if (fits) return Variant::i4(static_cast<std::int32_t>(value.get<std::int64_t>()));
    return refused(field, "integer", value);
  }
  if (value.is_string()) {
    const auto number = read_number(value.get_ref<const std::string&>());
    if (number && std::isfinite(*number)) {
      // Text is cut toward zero before the range check: " -7.9 " stores -7, and "2147483647.5"
      // stores 2147483647.
      const double whole = std::trunc(*number);
      if (whole >= -2147483648.0 && whole <= 2147483647.0) {
        return Variant::i4(static_cast<std::int32_t>(whole));
      }
    }
  }
  return refused(field, "integer", value);
}

Result<Variant> boolean_value(std::string_view field, const Json& value) {
  // Any JSON number counts, integer or floating: 0 and 0.0 are false, 0.5 is true.
  if (value.is_number()) return Variant::boolean(value.get<double>() != 0);
  if (value.is_string()) {
    // The word is trimmed and lower-cased, so " Yes " is true, while other words such as "on" are
    // refused.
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
  // A JSON number is passed through as the OLE day number itself, without checking.
  if (value.is_number()) return Variant::r8(value.get<double>());
  if (value.is_string()) {
    if (auto day = ole_day_of(value.get_ref<const std::string&>())) return Variant::r8(*day);
    // A string that ole_day_of rejects gets a message about the expected format instead of the
    // generic refusal.
    return ToolError::input(std::string(field) + " must be a date in YYYY-MM-DD format");
  }
  return refused(field, "date", value);
}

Result<Variant> text_value(std::string_view field, const Json& value) {
  // A number for a text field is sent as VT_R8, not turned into text here.
  if (value.is_number()) return Variant::r8(value.get<double>());
  if (value.is_string()) return Variant::bstr_utf8(value.get_ref<const std::string&>());
  return refused(field, "text", value);
}

}  // namespace

Result<platform::Variant> field_value(std::string_view field, std::int32_t code,
                                      const Json& value) {
  // Null and booleans are handled before the type is consulted, so true is accepted even for a
  // date or integer field.
  if (value.is_null()) return Variant::empty();
  if (value.is_boolean()) return Variant::boolean(value.get<bool>());
  const std::string_view word = field_type_word(code);
  if (word == "integer") return integer_value(field, value);
  if (word == "boolean") return boolean_value(field, value);
  if (word == "number") return number_value(field, value);
  if (word == "date") return date_value(field, value);
  // Every kind not matched above, including internal, falls through to the text converter.
  return text_value(field, value);
}

}  // namespace tallyra
