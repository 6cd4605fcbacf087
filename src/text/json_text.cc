#include "text/json_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/ascii_run.h"
#include "text/unicode.h"

namespace tallyra::text {
namespace {

// How the library escapes one byte of a string, and the same escape escaped once more for the
// contents of an enclosing string; empty for a byte written as it is.
struct Escapes {
  std::array<std::string, 256> plain;
  std::array<std::string, 256> nested;
};

std::string escape_again(std::string_view escape) {
  std::string again;
  for (char c : escape) {
    if (c == '\\' || c == '"') again.push_back('\\');
    again.push_back(c);
  }
  return again;
}

const Escapes& escapes() {
  static const Escapes table = [] {
    Escapes made;
    constexpr char kHex[] = "0123456789abcdef";
    for (unsigned c = 0; c < 0x20; ++c) {
      made.plain[c] = std::string("\\u00") + kHex[c >> 4] + kHex[c & 0xf];
    }
    made.plain['\b'] = "\\b";
    made.plain['\t'] = "\\t";
    made.plain['\n'] = "\\n";
    made.plain['\f'] = "\\f";
    made.plain['\r'] = "\\r";
    made.plain['"'] = "\\\"";
    made.plain['\\'] = "\\\\";
    for (std::size_t c = 0; c < made.plain.size(); ++c) {
      if (!made.plain[c].empty()) made.nested[c] = escape_again(made.plain[c]);
    }
    return made;
  }();
  return table;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// True when one of the eight bytes of `bytes` is below 0x20, a quotation mark or a reverse
// solidus: a byte that JSON text escapes. (A byte is zero exactly when subtracting one from it
// borrows into its high bit while its own high bit was clear.)
bool has_escaped_byte(std::uint64_t bytes) {
  const std::uint64_t quotes = bytes ^ (kEveryByte * '"');
  const std::uint64_t solidi = bytes ^ (kEveryByte * '\\');
  const std::uint64_t below_space = (bytes - kEveryByte * 0x20) & ~bytes;
  const std::uint64_t quote = (quotes - kEveryByte) & ~quotes;
  const std::uint64_t solidus = (solidi - kEveryByte) & ~solidi;
  return ((below_space | quote | solidus) & kHighBits) != 0;
}

// Passes `text` to `put` escaped by `table`, in pieces; true when it holds a byte above 0x7F. Runs
// of eight bytes that need no escape are passed over at once.
template <typename Put>
bool append_escaped(Put&& put, std::string_view text, const std::array<std::string, 256>& table) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t seen = 0;
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, text.data() + i, sizeof bytes);
      seen |= bytes;
      if (!has_escaped_byte(bytes)) {
        i += 8;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    seen |= byte;
    const std::string& escape = table[byte];
    if (!escape.empty()) {
      put(text.substr(run, i - run));
      put(std::string_view(escape));
      run = i + 1;
    }
    ++i;
  }
  put(text.substr(run));
  return (seen & kHighBits) != 0;
}

}  // namespace

void JsonTextWriter::grow(std::size_t size) {
  // Ahead by up to 64 KiB within the room already allocated, so that the zeros `resize` writes
  // cost one pass over the text at most; past it, the string grows as it does.
  constexpr std::size_t kStep = std::size_t{64} << 10;
  out_.resize(std::max(end_ + size, std::min(out_.capacity(), end_ + kStep)));
}

void JsonTextWriter::escaped_body(std::string_view utf8) {
  const std::size_t start = end_;
  const bool high = append_escaped([this](std::string_view piece) { punct(piece); }, utf8,
                                   in_string_ ? escapes().nested : escapes().plain);
  if (!high || is_valid_utf8(utf8)) return;
  // Not UTF-8: the library's own verdict and words decide.
  end_ = start;
  dumped(Json(std::string(utf8)));
  if (!failure_ && end_ > start) {
    // The library wrote it after all (with its quotes): keep the body between them.
    const std::string written(out_.data() + start, end_ - start);
    end_ = start;
    punct(std::string_view(written).substr(quote_size(), written.size() - 2 * quote_size()));
  }
}

void JsonTextWriter::string(std::string_view utf8) {
  if (failure_) return;
  quote();
  escaped_body(utf8);
  if (!failure_) quote();
}

bool JsonTextWriter::plain_ascii_string(std::u16string_view units) {
  if (failure_) return false;
  // Written as it is checked, in one pass; taken back when a unit needs more.
  const std::size_t mark = quote_size();
  const std::size_t size = units.size() + 2 * mark;
  char* const at = room(size);
  if (ascii::narrow_plain_json_run(units.data(), units.size(), at + mark) != units.size()) {
    end_ -= size;
    return false;
  }
  put_quote_mark(at);
  put_quote_mark(at + mark + units.size());
  return true;
}

void JsonTextWriter::quoted_plain(std::string_view text) {
  if (failure_) return;
  const std::size_t mark = quote_size();
  char* const at = room(text.size() + 2 * mark);
  put_quote_mark(at);
  copy(at + mark, text);
  put_quote_mark(at + mark + text.size());
}

void JsonTextWriter::key(std::string_view name) {
  string(name);
  punct(":");
}

void JsonTextWriter::dumped(const Json& json) {
  std::string text;
  try {
    text = json.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::exception& e) {
    failure_ = e.what();
    return;
  }
  if (in_string_) {
    append_escaped([this](std::string_view piece) { punct(piece); }, text, escapes().plain);
  } else {
    punct(text);
  }
}

void JsonTextWriter::integer(std::int64_t number) {
  if (failure_) return;
  // Written in place: room for the longest, then the unused part given back.
  constexpr std::size_t kMost = 20;
  char* const at = room(kMost);
  end_ -= kMost - static_cast<std::size_t>(std::to_chars(at, at + kMost, number).ptr - at);
}

void JsonTextWriter::unsigned_integer(std::uint64_t number) {
  if (failure_) return;
  constexpr std::size_t kMost = 20;
  char* const at = room(kMost);
  end_ -= kMost - static_cast<std::size_t>(std::to_chars(at, at + kMost, number).ptr - at);
}

void JsonTextWriter::number(double x) {
  if (failure_) return;
  if (!std::isfinite(x)) {
    null();
    return;
  }
  // The library's own shortest form, so that the digits are the ones its dump writes.
  std::array<char, 64> digits{};
  char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), x);
  number_text(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void JsonTextWriter::value(const Json& json) {
  if (failure_) return;
  switch (json.type()) {
    case Json::value_t::null:
      null();
      return;
    case Json::value_t::boolean:
      boolean(json.get<bool>());
      return;
    case Json::value_t::number_integer:
      integer(json.get<Json::number_integer_t>());
      return;
    case Json::value_t::number_unsigned:
      unsigned_integer(json.get<Json::number_unsigned_t>());
      return;
    case Json::value_t::number_float:
      number(json.get<double>());
      return;
    case Json::value_t::string:
      string(json.get_ref<const std::string&>());
      return;
    case Json::value_t::array: {
      punct("[");
      bool first = true;
      for (const Json& element : json) {
        if (!first) punct(",");
        first = false;
        value(element);
      }
      punct("]");
      return;
    }
    case Json::value_t::object: {
      punct("{");
      bool first = true;
      for (const auto& [name, member] : json.items()) {
        if (!first) punct(",");
        first = false;
        key(name);
        value(member);
      }
      punct("}");
      return;
    }
    default:
      dumped(json);
      return;
  }
}

void append_escaped_json_text(std::string& out, std::string_view json_text) {
  append_escaped([&out](std::string_view piece) { out.append(piece); }, json_text, escapes().plain);
}

}  // namespace tallyra::text
