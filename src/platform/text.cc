/*
 * Converts between UTF-8 and UTF-16 and rebuilds UTF-8 so that each ill-formed UTF-8 sequence or
 * unpaired surrogate becomes U+FFFD. Both conversions first copy the leading ASCII run through the
 * ascii helpers straight into the output. UTF-8 to UTF-16 then decodes one code point at a time
 * with decode_utf8 and writes one unit or a surrogate pair. UTF-16 to UTF-8 pairs surrogates
 * itself and encodes with append_utf8. valid_utf8 uses decode_utf8 only to find well-formed spans
 * and copies their original bytes.
 */
#include "platform/text.h"

#include <cstddef>

#include "common/ascii_run.h"

namespace tallyra::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Lies above every value decode_utf8 can build, whose maximum is U+10FFFF, so callers compare
// against this rather than against kReplacement, which can also arrive as valid input.
constexpr char32_t kIllFormed = 0xFFFFFFFF;  // never a code point

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes the code point that starts at text[pos] and moves `pos` past it. An ill-formed sequence
// gives kIllFormed and moves past its longest well-formed beginning (at least one byte), so that
// each maximal ill-formed part becomes one replacement character.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;

  int trailing = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t code = 0;
  // Leads C0 and C1 could only encode overlong ASCII, so they are left out; continuation bytes
  // 80-BF and leads F5-FF reach the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return kIllFormed;
  }

  // Only the first trailing byte uses the narrowed range. E0 A0 80 builds 0x20, then 0x20 << 6 =
  // U+0800, while E0 9F fails at 9F, leaving pos on 9F for the next call.
  for (int i = 0; i < trailing; ++i) {
    // A truncated sequence keeps the bytes already accepted, so F0 9F 98 at the end of the text is
    // one replacement, not three.
    if (pos >= text.size()) return kIllFormed;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < low || byte > high) return kIllFormed;
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (byte & 0x3Fu);
    // Advancing only after a byte passes leaves a rejected byte to start the next decode.
    ++pos;
  }
  return code;
}

// The shown callers pass only decoded values, surrogate-pair results, single units or U+FFFD, all
// below 0x110000. For example, U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  assign_utf8_as_utf16(out, text);
  return out;
}

void assign_utf8_as_utf16(std::u16string& out, std::string_view text) {
  // Most text is ASCII: one unit per byte, written without decoding.
  const std::size_t ascii = ascii::byte_run(text.data(), text.size());
  // resize plus widen writes the ASCII prefix over whatever out held; for all-ASCII input that
  // prefix is the whole result.
  out.resize(ascii);
  ascii::widen(text.data(), ascii, out.data());
  if (ascii == text.size()) return;
  // Every byte yields at most one unit: a four-byte sequence gives two units, and an ill-formed
  // part of one or more bytes gives one, so text.size() bounds the result.
  out.reserve(text.size());
  std::size_t pos = ascii;
  while (pos < text.size()) {
    char32_t code = decode_utf8(text, pos);
    if (code == kIllFormed) code = kReplacement;
    if (code < 0x10000) {
      out.push_back(static_cast<char16_t>(code));
    } else {
      // U+1F600 minus 0x10000 is 0xF600, giving 0xD800+0x3D = D83D and 0xDC00+0x200 = DE00.
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
  }
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  append_utf16_as_utf8(out, text);
  return out;
}

void append_utf16_as_utf8(std::string& out, std::u16string_view text) {
  // Most text is ASCII: one byte per unit, written without encoding.
  const std::size_t ascii = ascii::unit_run(text.data(), text.size());
  // Existing content of out is kept; the ASCII run is written after it.
  const std::size_t start = out.size();
  out.resize(start + ascii);
  ascii::narrow(text.data(), ascii, out.data() + start);
  if (ascii == text.size()) return;
  // Each remaining unit needs at most three bytes, since a surrogate pair gives four bytes for two
  // units.
  out.reserve(out.size() + (text.size() - ascii) * 3);
  for (std::size_t i = ascii; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A high surrogate at the end or before a non-low unit, and any lone low surrogate, each
    // become one U+FFFD.
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                            (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      append_utf8(out, code);
      // Skips the low surrogate already folded into code.
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, unit);
    }
  }
}

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    // The decoded value is discarded; copying the original bytes returns valid text byte for byte.
    if (decode_utf8(text, pos) == kIllFormed) {
      append_utf8(out, kReplacement);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace tallyra::platform
