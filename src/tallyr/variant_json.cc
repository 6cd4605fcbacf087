/*
 * Turns platform variants into JSON by the variant's type: integers keep their signedness, floats
 * go through float_to_json, dates become date text and BSTRs UTF-8 text. Arrays give the binary
 * marker. Any other type tries a number conversion, then text, then null, so every call yields
 * some JSON value. variant_to_text reuses that mapping and keeps only string results.
 */
#include "tallyr/variant_json.h"

#include <cmath>
#include <utility>

#include "platform/ole_date.h"
#include "platform/text.h"
#include "tallyr/com_error.h"

namespace tallyra {

Json float_to_json(double x) {
  // The 9e15 bound keeps the cast inside int64 and below 2^53, where doubles hold every integer:
  // 42.0 becomes integer 42, 42.5 stays a double, and NaN or infinity fail both tests and give
  // null.
  if (std::fabs(x) < 9e15 && std::trunc(x) == x) return Json(static_cast<std::int64_t>(x));
  if (std::isfinite(x)) return Json(x);
  return Json(nullptr);
}

Result<Json> variant_text_json(const platform::Variant& value) {
  const platform::HResultOr<std::u16string> text = platform::variant_to_text(value);
  if (!text.ok()) return com_failure(text.hr);
  return Json(platform::utf16_to_utf8(text.value));
}

Json variant_to_json(const platform::Variant& value) {
  using namespace platform;
  switch (value.vt) {
    case kVtEmpty:
    case kVtNull:
      return Json(nullptr);
    case kVtI1:
    case kVtI2:
    case kVtI4:
    case kVtInt:
    case kVtI8:
      return Json(value.i);
    case kVtUi1:
    case kVtUi2:
    case kVtUi4:
    case kVtUint:
    case kVtUi8:
      return Json(value.u);
    case kVtR4:
    case kVtR8:
      return float_to_json(value.r);
    case kVtBool:
      return Json(value.b);
    case kVtDate: {
      std::optional<std::string> text = ole_date_text(value.r);
      if (!text) return Json(nullptr);
      return Json(std::move(*text));
    }
    case kVtBstr: {
      const HResultOr<std::u16string> text = platform::variant_to_text(value);
      if (!text.ok()) {
        take_error_info();  // dropped with the failure
        return Json("");
      }
      return Json(utf16_to_utf8(text.value));
    }
    default:
      break;
  }
  // Arrays are caught before the number and text conversions, so those never see them.
  if ((value.vt & kVtArray) != 0) return Json(kBinaryData);
  const HResultOr<double> number = variant_to_double(value);
  if (number.ok()) return float_to_json(number.value);
  take_error_info();  // the failed number conversion's error object is not wanted
  Result<Json> text = variant_text_json(value);
  if (text) return std::move(*text);
  return Json(nullptr);
}

std::string variant_to_text(platform::Variant&& value) {
  // The value is taken into a local whose lifetime ends with this call.
  const platform::Variant consumed = std::move(value);
  const Json json = variant_to_json(consumed);
  return json.is_string() ? json.get<std::string>() : std::string();
}

}  // namespace tallyra
