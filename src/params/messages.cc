#include "params/messages.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tallyra::params {
namespace {

// Code points that print nothing visible: controls, and the format and separator characters
// that would hide or reorder text inside a message.
bool invisible(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || cp == 0x61C || cp == 0x180E ||
         (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x206F) || cp == 0xFEFF ||
         (cp >= 0xFFF9 && cp <= 0xFFFB) || cp == 0xFFFE || cp == 0xFFFF;
}

constexpr std::uint32_t kMalformed = 0xFFFFFFFF;

// Decodes the code point at `text[i]` and advances `i`; a malformed sequence yields kMalformed
// for its first byte.
std::uint32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  std::uint32_t least = 0;
  // An ASCII byte stands for itself. Otherwise the lead byte's high bits set the length, its low
  // bits start cp, and least is the smallest value that length may encode.
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07u, least = 0x10000;
  }
  // A stray continuation byte as lead, or a sequence cut off by the text's end, is malformed; one
  // byte is consumed so decoding resumes at the next.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return kMalformed;
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Each following byte must be 10xxxxxx and adds six bits, e.g. C3 A9 gives (0x03 << 6) | 0x29
    // = 0xE9.
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kMalformed;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Overlong forms such as C0 80 for zero, values past 0x10FFFF and surrogates are refused the
  // same way.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kMalformed;
  }
  i += length;
  return cp;
}

std::string hex_escape(std::uint32_t cp) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, cp, 16).ptr;
  return "\\u{" + std::string(digits, end) + "}";
}

}  // namespace

std::string float_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Plain digits for every magnitude a person writes by hand (all whole numbers up to 2^53
  // included); an exponent beyond that, where plain digits would run to hundreds of places.
  const double magnitude = std::fabs(value);
  // Zero and magnitudes from 1e-5 to below 1e16 print fixed and others print scientific, e.g. 1e20
  // gives 1e+20; both forms use the shortest digits that read back to the same double.
  const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 plain ? std::chars_format::fixed : std::chars_format::scientific)
                       .ptr;
  std::string text(buffer, end);
  // Keeps floats apart from integers in messages, e.g. 3.0 gives 3.0 instead of 3, and -0.0 gives
  // -0.0.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string quote_text(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::uint32_t cp = next_code_point(text, i);
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (cp == kMalformed) {
          out += hex_escape(0xFFFD);
        } else if (invisible(cp)) {
          out += hex_escape(cp);
        } else {
          out.append(text.substr(start, i - start));
        }
    }
  }
  out += '"';
  return out;
}

std::string value_text(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
      // Integers print from the signed or unsigned form the value holds, so an unsigned value
      // beyond the int64 range prints in full.
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + quote_text(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
      return "byte array";
    case Json::value_t::discarded:
      break;
  }
  return "unit";
}

std::string missing_field(std::string_view name) {
  return "missing field `" + std::string(name) + "`";
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + value_text(value) + ", expected " + std::string(expected);
}

std::string invalid_value(std::string_view value, std::string_view expected) {
  return "invalid value: " + std::string(value) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string unknown_field(std::string_view key, std::span<const std::string> names) {
  const std::string start = "unknown field `" + std::string(key) + "`, ";
  // An empty field list gets its own wording, since one_of would speak of variants; a record whose
  // only field is sql, given key x, gives unknown field `x`, expected `sql`.
  if (names.empty()) return start + "there are no fields";
  return start + "expected " + one_of(names);
}

std::string unknown_variant(std::string_view variant, std::span<const std::string> words) {
  return "unknown variant `" + std::string(variant) + "`, expected " + one_of(words);
}

std::string one_of(std::span<const std::string> words) {
  const auto ticked = [](const std::string& word) { return "`" + word + "`"; };
  switch (words.size()) {
    case 0:
      return "there are no variants";
    case 1:
      return ticked(words[0]);
    case 2:
      return ticked(words[0]) + " or " + ticked(words[1]);
    default:
      break;
  }
  // Three or more words, e.g. a, b, c, give one of `a`, `b`, `c`.
  std::string out = "one of ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ", ";
    out += ticked(words[i]);
  }
  return out;
}

}  // namespace tallyra::params
