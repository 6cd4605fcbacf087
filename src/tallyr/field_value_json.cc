// Field values by the field's DataType code.
#include <optional>
#include <string>
#include <utility>

#include "platform/number_text.h"
#include "platform/ole_date.h"
#include "platform/text.h"
#include "tallyr/variant_json.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

bool is_packed_blob(std::int32_t code) {
  return code == 15 || code == 16 || code == 38 || code == 39;
}
bool is_decimal(std::int32_t code) { return code == 8 || code == 37; }
// A time-of-day field: the application hands its value out as a DATE whose day is the epoch's.
bool is_time_of_day(std::int32_t code) { return code == 10; }

// A BSTR that carries bytes two to a UTF-16 unit (low byte first): UTF-8 text when the bytes are
// that and hold no zero byte, else the units as UTF-16 text when none is U+0000, else the marker.
Json unpack_blob(const platform::Variant& value) {
  const platform::HResultOr<std::u16string> text = platform::variant_to_text(value);
  if (!text.ok()) {
    platform::take_error_info();
    return Json("");
  }
  const std::u16string& units = text.value;
  if (units.empty()) return Json("");

  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xff));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  if (bytes.back() == '\0') bytes.pop_back();  // an odd number of bytes was padded
  if (bytes.find('\0') == std::string::npos && text::is_valid_utf8(bytes)) {
    return Json(std::move(bytes));
  }
  if (units.find(u'\0') == std::u16string::npos) return Json(platform::utf16_to_utf8(units));
  return Json(kBinaryData);
}

// A decimal field delivered as text: blank is null, a number is a number, other text stays text.
Json decimal_text(const platform::Variant& value) {
  const Json json = variant_to_json(value);
  const std::string text = json.is_string() ? json.get<std::string>() : std::string();
  const std::string_view trimmed = text::trim(text);
  if (trimmed.empty()) return Json(nullptr);
  if (std::optional<double> number = platform::parse_decimal(trimmed, true)) {
    return float_to_json(*number);
  }
  return Json(std::string(trimmed));
}

}  // namespace

Json field_value_to_json(const platform::Variant& value, std::int32_t data_type) {
  if (is_packed_blob(data_type) && value.vt == platform::kVtBstr) return unpack_blob(value);
  if (is_time_of_day(data_type) && value.vt == platform::kVtDate) {
    std::optional<std::string> time = platform::ole_time_text(value.r);
    return time ? Json(std::move(*time)) : Json(nullptr);
  }
  if (is_decimal(data_type)) {
    if (value.vt == platform::kVtEmpty || value.vt == platform::kVtNull) return Json(nullptr);
    if (value.vt == platform::kVtBstr) return decimal_text(value);
  }
  return variant_to_json(value);
}

}  // namespace tallyra
