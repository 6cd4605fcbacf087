// Readers of the single JSON values that parameter fields hold. Each takes `in` into `out`, or
// refuses it with the reader's message, leaving `out` unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/json.h"
#include "params/declare.h"

namespace tallyra::params {

// The words with which messages name what an integer or number field expects.
inline constexpr const char* kU64Word = "u64";
inline constexpr const char* kI64Word = "i64";
inline constexpr const char* kF64Word = "f64";

// A JSON string, unchanged; null is refused like every other value ("a string").
Status read_text(const Json& in, std::string& out);

// true or false ("a boolean").
Status read_flag(const Json& in, bool& out);

// A whole number from 0 to 2^64-1. A negative one is an invalid value; a float (which includes
// 2e2, 200.0 and whole numbers beyond the range, held as floats by the JSON parser) or any
// other value is an invalid type.
Status read_u64(const Json& in, std::uint64_t& out);

// A whole number from -2^63 to 2^63-1; a larger one is an invalid value, a float an invalid type.
Status read_i64(const Json& in, std::int64_t& out);

// Any finite JSON number, a whole one converted to the nearest double.
Status read_f64(const Json& in, double& out);

// A JSON object, whatever its values; keys keep their order ("a map").
Status read_map(const Json& in, Json& out);

// One value of an enumeration whose JSON words are `words`, as its index:
// - a string naming a word;
// - an object of one entry whose key names a word and whose value is null;
// - refused: another string or key ("unknown variant"), a one-entry object whose value is not
//   null ("expected unit"), an object of another size ("expected map with a single key"), any
//   other value ("expected string or map").
Status read_variant(const Json& in, std::span<const std::string> words, std::size_t& index);

}  // namespace tallyra::params
