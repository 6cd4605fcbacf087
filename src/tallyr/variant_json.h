// How the application's values look in JSON: whole numbers as integers, dates as date texts,
// decimal fields delivered as text as numbers again, and packed large-object bytes as text or a
// marker. No conversion fails: every value gives some JSON value.
#pragma once

#include <cstdint>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "text/json_text.h"

namespace tallyra {

// The marker for a value that cannot be shown as text.
inline constexpr char kBinaryData[] = "<binary data>";

// An integer when the magnitude is below 9e15 and there is no fraction (-0.0 gives 0), else the
// number itself when finite, else null.
Json float_to_json(double x);

// By the value's own type: EMPTY and NULL null; integer types as integers (unsigned ones
// unsigned); R4 and R8 by `float_to_json`; BOOL true when not 0; DATE as "YYYY-MM-DD" or
// "YYYY-MM-DD hh:mm:ss", a fraction of a second dropped, never rounded up (null when out of
// range); BSTR its text ("" when it cannot be converted);
// arrays "<binary data>"; every other type its number, else its text, else null.
Json variant_to_json(const platform::Variant& value);

// The value's text as a JSON string, or the conversion's failure. The error object of a failed
// number conversion before it is taken off the thread.
Result<Json> variant_text_json(const platform::Variant& value);

// A dataset field's value by its DataType code: codes 15, 16, 38 and 39 unpack text that carries
// bytes two to a UTF-16 unit (UTF-8 text, else UTF-16 text, else "<binary data>"); codes 8 and 37
// read a text as a decimal number (blank text null, other text the trimmed string); code 10, a
// time of day, shows a DATE value as "hh:mm:ss"; everything else goes to `variant_to_json`.
Json field_value_to_json(const platform::Variant& value, std::int32_t data_type);

// Writes what `field_value_to_json` gives, as `writer.value` writes it, byte for byte, without a
// JSON value for the types a dataset's fields deliver. `scratch` is working space for text; pass
// the same string for every value of a result.
void write_field_value(text::JsonTextWriter& writer, const platform::Variant& value,
                       std::int32_t data_type, std::string& scratch);

// The text that `variant_to_json` gives when that is a string, else "". Consumes the value.
std::string variant_to_text(platform::Variant&& value);

}  // namespace tallyra
