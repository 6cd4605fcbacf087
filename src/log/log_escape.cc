#include "log/log_escape.h"

#include <cstdint>

namespace tallyra {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one (an
// overlong form, a surrogate, a code point above U+10FFFF, a missing or stray continuation byte).
std::size_t sequence_length(std::string_view text) {
  // The caller must pass non-empty text, because at(0) is read without a check; escape_log_text
  // only calls with i < size.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Only the first continuation byte is narrowed. E0 needs A0..BF, which rules out overlong forms.
  // ED needs 80..9F, which rules out surrogates, so ED A0 80 (U+D800) is refused. F0 needs 90..BF,
  // and F4 needs 80..8F, which keeps the code point at or below U+10FFFF.
  unsigned char low = 0x80;  // the range of the first continuation byte
  unsigned char high = 0xBF;
  // C0 and C1 are not accepted as leads because they could only start overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(at(i))) return 0;
  }
  return length;
}

std::uint32_t code_point(std::string_view sequence) {
  const auto at = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(sequence[i]));
  };
  switch (sequence.size()) {
    case 1:
      return at(0);
    case 2:
      // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      return ((at(0) & 0x1F) << 6) | (at(1) & 0x3F);
    case 3:
      return ((at(0) & 0x0F) << 12) | ((at(1) & 0x3F) << 6) | (at(2) & 0x3F);
    default:
      return ((at(0) & 0x07) << 18) | ((at(1) & 0x3F) << 12) | ((at(2) & 0x3F) << 6) |
             (at(3) & 0x3F);
  }
}

void append_byte_escape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

void append_code_point_escape(std::string& out, std::uint32_t point) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(point >> shift) & 0x0F];
}

}  // namespace

std::string escape_log_text(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  std::size_t i = 0;
  while (i < message.size()) {
    const std::size_t length = sequence_length(message.substr(i));
    // Only the one bad byte is escaped and the walk resumes at the next byte, so a valid sequence
    // that follows still passes through.
    if (length == 0) {
      append_byte_escape(out, static_cast<unsigned char>(message[i]));
      ++i;
      continue;
    }
    const std::string_view sequence = message.substr(i, length);
    i += length;
    const std::uint32_t point = code_point(sequence);
    if (point == '\n') {
      out += "\\n";
    } else if (point == '\r') {
      out += "\\r";
    } else if (point == '\t') {
      out += "\\t";
    } else if (point < 0x20 || point == 0x7F) {
      append_byte_escape(out, static_cast<unsigned char>(point));
    } else if ((point >= 0x80 && point <= 0x9F) || point == 0x2028 || point == 0x2029) {
      append_code_point_escape(out, point);
    } else {
      out += sequence;
    }
  }
  return out;
}

}  // namespace tallyra
