// Unicode text helpers shared by every module; texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tallyra::text {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// `text` without the Unicode White_Space characters at both ends.
std::string_view trim(std::string_view text);

// Full Unicode upper-casing (the special casings included, so one letter may become several:
// "straße" gives "STRASSE"). Invalid UTF-8 bytes are kept as they are.
std::string to_upper(std::string_view text);

// ASCII lower-casing; used only where the compared words are ASCII.
std::string ascii_lower(std::string_view text);

}  // namespace tallyra::text
