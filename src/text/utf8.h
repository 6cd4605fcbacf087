// Decoding UTF-8 one code point at a time, shared by the text helpers.
#pragma once

#include <cstddef>
#include <string_view>

namespace tallyra::text {

// Decodes the code point at `pos` of `s` into `cp`; returns its length in bytes, or 0 for an
// invalid sequence (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decode_utf8(std::string_view s, std::size_t pos, char32_t& cp);

}  // namespace tallyra::text
