// Turning a caller's JSON value into the COM value that a dataset field of a given type takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// The value for a field named `field` (as the application spells it) of type `code`, by the
// field's kind:
// - null is VT_EMPTY and true/false VT_BOOL for every kind;
// - integer: a JSON integer in the 32-bit range as VT_I4; a text read as a number and cut toward
//   zero, when it is finite and lies in the 32-bit range;
// - boolean: a number true when not zero; a text 1/t/true/yes or 0/f/false/no in any case;
// - number: a number as VT_R8; a text read as a finite number;
// - date: a number as the day number it is; a text YYYY-MM-DD as its OLE day number;
// - text: a number as VT_R8, a text exactly as given.
// Anything else is refused: "{field}: value {json} is not valid for a {kind} field", or, for a
// date text that is no date, "{field} must be a date in YYYY-MM-DD format". Numbers that are not
// finite or do not fit an integer field are refused rather than stored clamped or as 0.
Result<platform::Variant> field_value(std::string_view field, std::int32_t code, const Json& value);

}  // namespace tallyra
