/*
 * Validates, trims and ASCII-lowercases UTF-8 text, walking it one code point at a time through
 * decode_utf8. Trimming decodes forward from the start and backward from the end, and stops at the
 * first code point that is not in the whitespace list.
 */
#include "text/unicode.h"

#include "text/utf8.h"

#include <cstdint>

namespace tallyra::text {
namespace {

// A fixed list of code points; anything else ends trimming on that side.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Length of the UTF-8 sequence ending just before `end`, or 0 when it is not valid.
std::size_t last_sequence(std::string_view s, std::size_t end, char32_t& cp) {
  // Steps back over at most four bytes to the first byte that is not a continuation byte. That
  // sequence counts only if it ends exactly at `end`, so a stray continuation byte gives 0.
  std::size_t start = end;
  while (start > 0 && end - start < 4) {
    --start;
    if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80) break;
  }
  const std::size_t len = decode_utf8(s, start, cp);
  return start + len == end ? len : 0;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = decode_utf8(text, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  char32_t cp = 0;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t len = decode_utf8(text, begin, cp);
    // An invalid sequence stops trimming, so invalid bytes at either end stay in the result.
    if (len == 0 || !is_white_space(cp)) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t len = last_sequence(text, end, cp);
    if (len == 0 || !is_white_space(cp)) break;
    end -= len;
  }
  return text.substr(begin, end - begin);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace tallyra::text
