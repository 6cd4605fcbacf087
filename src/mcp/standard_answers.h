// The answers the layer gives itself, whatever the server: initialize, server/discover and ping.
#pragma once

#include <optional>
#include <string>

#include "common/json.h"
#include "mcp/handler.h"

namespace tallyra::mcp {

// The layer's own methods.
inline constexpr const char* kInitialize = "initialize";
inline constexpr const char* kDiscover = "server/discover";
inline constexpr const char* kPing = "ping";

// True for the methods that `standard_answer` answers.
bool is_standard_method(const std::string& method);

// The answer to a request of one of the layer's own methods; nothing for any other method.
// - initialize: the server information with the version negotiated from the params;
// - server/discover: the server information with every known version;
// - ping: {} when `protocol_version` (the request's attributed version) is empty or older than
//   the newest known version; -32601 "ping" otherwise, since pings are gone from that version on.
std::optional<Outcome> standard_answer(const Handler& handler, const std::string& method,
                                       const Json& params, const std::string& protocol_version);

}  // namespace tallyra::mcp
