// How deeply a line of JSON text nests, found without parsing it. The parser would build (and the
// program later copy, recursively) a value of any depth; a line that nests too deeply is refused
// before any of that happens.
#pragma once

#include <cstddef>
#include <string_view>

namespace tallyra::mcp {

// The deepest nesting of arrays and objects a message may have: the message object itself is
// depth 1. Requests of this server nest a handful of levels.
inline constexpr std::size_t kMaxJsonDepth = 256;

// True when the brackets and braces of `text` that stand outside strings open more than `limit`
// levels at some point. Strings are skipped with their escapes; nothing else is checked (a line
// that is not JSON at all is the parser's to refuse). One pass, no allocation.
bool nests_deeper_than(std::string_view text, std::size_t limit);

}  // namespace tallyra::mcp
