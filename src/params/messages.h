// The texts with which the argument reader refuses a value. They follow one fixed scheme, e.g.
// "invalid type: integer `1`, expected string or map" or "missing field `sql`", and clients
// see them verbatim after "failed to deserialize parameters: ".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra::params {

// A refused value as the messages name it: "null", "boolean `true`", "integer `-1`",
// "floating point `10.5`", "string \"a\\\"b\"", "sequence", "map".
std::string value_text(const Json& value);

// A double in its shortest form that reads back to the same number; whole numbers end in ".0"
// ("200.0"), very large or very small ones use an exponent ("1e+300"); "NaN", "inf", "-inf".
std::string float_text(double value);

// The text in double quotes; quote, backslash, \t, \r, \n and NUL escaped by a backslash, other
// control and invisible format characters as \u{hex}.
std::string quote_text(std::string_view text);

// "missing field `{name}`"
std::string missing_field(std::string_view name);
// "invalid type: {value_text(value)}, expected {expected}"
std::string invalid_type(const Json& value, std::string_view expected);
// "invalid value: {value}, expected {expected}"; `value` is already rendered.
std::string invalid_value(std::string_view value, std::string_view expected);
// "invalid length {length}, expected {expected}"
std::string invalid_length(std::size_t length, std::string_view expected);
// "unknown variant `{variant}`, expected {one_of(words)}"
std::string unknown_variant(std::string_view variant, std::span<const std::string> words);

// "unknown field `{key}`, expected {one_of(names)}"; "unknown field `{key}`, there are no fields"
// when the record has none.
std::string unknown_field(std::string_view key, std::span<const std::string> names);

// The alternatives of an enumeration: "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string> words);

}  // namespace tallyra::params
