// The one-word kinds of the application's field type codes, as messages and record descriptions
// show them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tallyra {

// "integer" (2, 3, 4, 25), "boolean" (5), "number" (6, 7, 8, 37), "date" (9, 11, 35, 36),
// "internal" (15, 16, 29) and "text" for every other code.
std::string_view field_type_word(std::int32_t code);

// Blob, memo and nested-dataset fields (15, 16, 29): never written, never described.
bool is_internal_type(std::int32_t code);

}  // namespace tallyra
