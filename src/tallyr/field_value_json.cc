// Field values by the field's DataType code.
#include <cmath>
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
std::string unpacked_blob(const platform::Variant& value) {
  const platform::HResultOr<std::u16string> text = platform::variant_to_text(value);
  if (!text.ok()) {
    platform::take_error_info();
    return std::string();
  }
  const std::u16string& units = text.value;
  if (units.empty()) return std::string();

  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xff));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  if (bytes.back() == '\0') bytes.pop_back();  // an odd number of bytes was padded
  if (bytes.find('\0') == std::string::npos && text::is_valid_utf8(bytes)) return bytes;
  if (units.find(u'\0') == std::u16string::npos) return platform::utf16_to_utf8(units);
  return kBinaryData;
}

// What a decimal field delivered as text shows.
struct DecimalText {
  enum Kind { kNull, kNumber, kText } kind = kNull;
  double number = 0;
  std::string_view text;  // kText: the trimmed text
};

// Blank is null, a number is a number, other text stays text (trimmed). `text` is the value's
// text as `variant_to_json` gives it.
DecimalText read_decimal(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (trimmed.empty()) return {};
  if (std::optional<double> number = platform::parse_decimal(trimmed, true)) {
    return {DecimalText::kNumber, *number, {}};
  }
  return {DecimalText::kText, 0, trimmed};
}

// A decimal field delivered as text: blank is null, a number is a number, other text stays text.
Json decimal_text(const platform::Variant& value) {
  const Json json = variant_to_json(value);
  const std::string text = json.is_string() ? json.get<std::string>() : std::string();
  const DecimalText decimal = read_decimal(text);
  switch (decimal.kind) {
    case DecimalText::kNumber:
      return float_to_json(decimal.number);
    case DecimalText::kText:
      return Json(std::string(decimal.text));
    default:
      return Json(nullptr);
  }
}

// `float_to_json` written.
void write_float(text::JsonTextWriter& writer, double x) {
  if (std::fabs(x) < 9e15 && std::trunc(x) == x) {
    writer.integer(static_cast<std::int64_t>(x));
  } else {
    writer.number(x);  // null when not finite
  }
}

// A BSTR's text as `variant_to_json` gives it, into `scratch`. The conversion of a BSTR to text
// gives its units as they are, so they are read in place instead of through a copy; a text that
// holds U+0000 is still left to the system's conversion.
void bstr_text(const platform::Variant& value, std::string& scratch) {
  scratch.clear();
  if (value.vt == platform::kVtBstr && value.s.find(u'\0') == std::u16string::npos) {
    platform::append_utf16_as_utf8(scratch, value.s);
    return;
  }
  const platform::HResultOr<std::u16string> text = platform::variant_to_text(value);
  if (!text.ok()) {
    platform::take_error_info();  // dropped with the failure
    return;
  }
  platform::append_utf16_as_utf8(scratch, text.value);
}

// `variant_to_json` written: the types a field delivers directly, every other one through its
// JSON value.
void write_variant(text::JsonTextWriter& writer, const platform::Variant& value,
                   std::string& scratch) {
  using namespace platform;
  switch (value.vt) {
    case kVtEmpty:
    case kVtNull:
      writer.null();
      return;
    case kVtI1:
    case kVtI2:
    case kVtI4:
    case kVtInt:
    case kVtI8:
      writer.integer(value.i);
      return;
    case kVtUi1:
    case kVtUi2:
    case kVtUi4:
    case kVtUint:
    case kVtUi8:
      writer.unsigned_integer(value.u);
      return;
    case kVtR4:
    case kVtR8:
      write_float(writer, value.r);
      return;
    case kVtBool:
      writer.boolean(value.b);
      return;
    case kVtDate: {
      char text[kOleDateTextMax];
      if (const std::size_t size = write_ole_date_text(value.r, text)) {
        writer.quoted_plain(std::string_view(text, size));
      } else {
        writer.null();
      }
      return;
    }
    case kVtBstr:
      if (writer.plain_ascii_string(value.s)) return;
      bstr_text(value, scratch);
      writer.string(scratch);
      return;
    default:
      writer.value(variant_to_json(value));
      return;
  }
}

}  // namespace

Json field_value_to_json(const platform::Variant& value, std::int32_t data_type) {
  if (is_packed_blob(data_type) && value.vt == platform::kVtBstr) return Json(unpacked_blob(value));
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

namespace tallyra {

void write_field_value(text::JsonTextWriter& writer, const platform::Variant& value,
                       std::int32_t data_type, std::string& scratch) {
  if (is_packed_blob(data_type) && value.vt == platform::kVtBstr) {
    writer.string(unpacked_blob(value));
    return;
  }
  if (is_time_of_day(data_type) && value.vt == platform::kVtDate) {
    const std::optional<std::string> time = platform::ole_time_text(value.r);
    if (time) {
      writer.string(*time);
    } else {
      writer.null();
    }
    return;
  }
  if (is_decimal(data_type)) {
    if (value.vt == platform::kVtEmpty || value.vt == platform::kVtNull) {
      writer.null();
      return;
    }
    if (value.vt == platform::kVtBstr) {
      // Plain decimal text, as most values come, is read straight from its units, and a whole
      // amount ("1500.00") written as the integer it is without the detour through a double; any
      // other text (blanks, an exponent, words) the long way, with the same result.
      if (const std::optional<platform::PlainDecimal> plain =
              platform::read_plain_decimal(value.s)) {
        if (const std::optional<std::int64_t> whole = plain->whole()) {
          writer.integer(*whole);
        } else {
          write_float(writer, plain->value());
        }
        return;
      }
      bstr_text(value, scratch);
      const DecimalText decimal = read_decimal(scratch);
      switch (decimal.kind) {
        case DecimalText::kNumber:
          write_float(writer, decimal.number);
          return;
        case DecimalText::kText:
          writer.string(decimal.text);
          return;
        default:
          writer.null();
          return;
      }
    }
  }
  write_variant(writer, value, scratch);
}

}  // namespace tallyra
