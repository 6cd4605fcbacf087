// UTF-8 / UTF-16 conversion. Invalid sequences and lone surrogates become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace tallyra::platform {

std::u16string utf8_to_utf16(std::string_view text);
// `utf8_to_utf16` written over `out`, keeping its buffer.
void assign_utf8_as_utf16(std::u16string& out, std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);
// `utf16_to_utf8` appended to `out`, so that a caller converting many values reuses one buffer.
void append_utf16_as_utf8(std::string& out, std::u16string_view text);
// The text with every invalid UTF-8 sequence replaced by U+FFFD (valid text comes back unchanged).
std::string valid_utf8(std::string_view text);

}  // namespace tallyra::platform
