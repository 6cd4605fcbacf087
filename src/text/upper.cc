// Full Unicode upper-casing over the generated tables.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "text/unicode.h"
#include "text/upper_tables.h"
#include "text/utf8.h"

namespace tallyra::text {
namespace {

// Picks the byte count by range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// otherwise four; 0xDF gives C3 9F.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Binary search on `from`, which holds only while the table is sorted by it; gives null when the
// code point has no entry.
template <typename Entry>
const Entry* find_entry(std::span<const Entry> table, char32_t cp) {
  const auto it = std::lower_bound(table.begin(), table.end(), cp,
                                   [](const Entry& e, char32_t c) { return e.from < c; });
  return it != table.end() && it->from == cp ? &*it : nullptr;
}

// The multi table is searched first, so a letter listed in both takes its multi form. Its zero
// slots are skipped, and a letter in neither table is written back unchanged.
void append_upper(std::string& out, char32_t cp) {
  static const std::span<const MultiUpper> multi{kMultiUpper, kMultiUpperCount};
  static const std::span<const SimpleUpper> simple{kSimpleUpper, kSimpleUpperCount};
  if (const MultiUpper* m = find_entry(multi, cp)) {
    for (char32_t c : m->to) {
      if (c != 0) append_utf8(out, c);
    }
    return;
  }
  const SimpleUpper* s = find_entry(simple, cp);
  append_utf8(out, s != nullptr ? s->to : cp);
}

}  // namespace

// ASCII bytes are mapped inline without decoding; any other byte starts a full sequence decode.
std::string to_upper(std::string_view text) {
  std::string out;
  // Sized to the input, though multi mappings and wider upper-case forms can grow past it.
  out.reserve(text.size());
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      ++pos;
      continue;
    }
    const std::size_t len = decode_utf8(text, pos, cp);
    if (len == 0) {  // an invalid byte is kept as it is
      out += c;
      // Advancing a single byte lets a valid sequence that starts at the next byte still be
      // decoded.
      ++pos;
      continue;
    }
    append_upper(out, cp);
    pos += len;
  }
  return out;
}

}  // namespace tallyra::text
