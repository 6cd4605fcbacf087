/*
 * Turns one JSON value into the C++ value of a parameter field. Each reader checks the JSON kind
 * first and, on a mismatch, returns an input ToolError whose text comes from params/messages.h.
 * The integer readers accept values held either as unsigned or as signed JSON integers and
 * range-check the conversion. read_variant maps an enumeration word, given as a string or as a
 * one-entry object, to its index.
 */
#include "params/scalars.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "params/messages.h"

namespace tallyra::params {

Status read_text(const Json& in, std::string& out) {
  if (!in.is_string()) return ToolError::input(invalid_type(in, "a string"));
  out = in.get<std::string>();
  return Ok{};
}

Status read_flag(const Json& in, bool& out) {
  if (!in.is_boolean()) return ToolError::input(invalid_type(in, "a boolean"));
  out = in.get<bool>();
  return Ok{};
}

Status read_u64(const Json& in, std::uint64_t& out) {
  // Non-negative integers from the parser are held as unsigned, so this case is tried before the
  // signed one.
  if (in.is_number_unsigned()) {
    out = in.get<std::uint64_t>();
    return Ok{};
  }
  if (in.is_number_integer()) {  // a signed integer held by a value built in code
    const auto number = in.get<std::int64_t>();
    if (number < 0) return ToolError::input(invalid_value(value_text(in), kU64Word));
    out = static_cast<std::uint64_t>(number);
    return Ok{};
  }
  return ToolError::input(invalid_type(in, kU64Word));
}

Status read_i64(const Json& in, std::int64_t& out) {
  if (in.is_number_unsigned()) {
    const auto number = in.get<std::uint64_t>();
    // For example, 9223372036854775808 is one past the int64 maximum, so it is an invalid value
    // rather than an invalid type.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return ToolError::input(invalid_value(value_text(in), kI64Word));
    }
    out = static_cast<std::int64_t>(number);
    return Ok{};
  }
  if (in.is_number_integer()) {
    out = in.get<std::int64_t>();
    return Ok{};
  }
  return ToolError::input(invalid_type(in, kI64Word));
}

Status read_f64(const Json& in, double& out) {
  if (!in.is_number()) return ToolError::input(invalid_type(in, kF64Word));
  const double number = in.get<double>();
  // The parser refuses numbers that overflow; a value built in code could still hold one.
  if (!std::isfinite(number)) return ToolError::input(invalid_value(value_text(in), kF64Word));
  out = number;
  return Ok{};
}

Status read_map(const Json& in, Json& out) {
  if (!in.is_object()) return ToolError::input(invalid_type(in, "a map"));
  out = in;
  return Ok{};
}

Status read_variant(const Json& in, std::span<const std::string> words, std::size_t& index) {
  // Writes `index` only on a match, so an unknown word leaves it as it was.
  const auto find = [&](std::string_view word) -> Status {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] == word) {
        index = i;
        return Ok{};
      }
    }
    return ToolError::input(unknown_variant(word, words));
  };
  if (in.is_string()) return find(in.get_ref<const std::string&>());
  if (in.is_object()) {
    // Both {} and {"a":null,"b":null} fall here, whatever their keys.
    if (in.size() != 1) return ToolError::input(invalid_value("map", "map with a single key"));
    const auto entry = in.begin();
    // `find` has already written `index` by the time the entry's value is checked, so the earlier
    // index is kept for restoring.
    const std::size_t before = index;
    if (Status taken = find(entry.key()); !taken) return taken;
    if (!entry.value().is_null()) {
      // For example, {"asc":1} names a word but is refused with "invalid type: integer `1`,
      // expected unit", and `index` goes back to its earlier value.
      index = before;
      return ToolError::input(invalid_type(entry.value(), "unit"));
    }
    return Ok{};
  }
  return ToolError::input(invalid_type(in, "string or map"));
}

}  // namespace tallyra::params
