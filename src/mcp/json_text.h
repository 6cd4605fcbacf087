// Reading one JSON text into a value, as every message is read.
#pragma once

#include <string_view>

#include "common/json.h"

namespace tallyra::mcp {

// The value of the JSON text `text`, or a discarded value when it is not JSON. Numbers keep the
// kind in which they are written: without a point or an exponent an integer, otherwise a
// floating-point number; -0 is a floating-point number too (-0.0), since no integer holds a
// negative zero and a caller who wrote it did not mean the integer 0.
Json parse_json(std::string_view text);

}  // namespace tallyra::mcp
