// Reading one JSON text into a value, as every message is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra::mcp {

// The keys that a message's params give twice, in any object of theirs.
struct RepeatedKeys {
  // The first found in the top-level member "params" or anywhere inside it, or "params" itself
  // when the top level gives it twice; nothing when there is none.
  std::optional<std::string> in_params;
  // The first of those that lies outside the params' own member "arguments" (the arguments of a
  // tool call, which a tool without parameters never reads); a key "arguments" given twice lies
  // inside.
  std::optional<std::string> outside_arguments;
};

// The value of the JSON text `text`, or a discarded value when it is not JSON. Numbers keep the
// kind in which they are written: without a point or an exponent an integer, otherwise a
// floating-point number; -0 is a floating-point number too (-0.0), since no integer holds a
// negative zero and a caller who wrote it did not mean the integer 0. An object that gives a key
// twice keeps the later value in the earlier one's place. When `repeated` is given it receives the
// keys given twice that a message's params hold (see RepeatedKeys); nothing when the text is not
// JSON. The text is read once, in time that grows in step with its length however many keys an
// object gives.
Json parse_json(std::string_view text, RepeatedKeys* repeated = nullptr);

}  // namespace tallyra::mcp
