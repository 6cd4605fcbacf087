// Protocol versions: the versions the layer knows, the negotiation at initialize, and the version
// attributed to a request. Versions are dates written YYYY-MM-DD, so text order is time order.
#pragma once

#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra::mcp {

// The metadata key under which a request may state its own protocol version.
inline constexpr std::string_view kProtocolVersionMetaKey =
    "io.modelcontextprotocol/protocolVersion";

// The version a client asked for in its initialize params ("protocolVersion"); empty when the
// params hold no such text.
std::string requested_protocol_version(const Json& params);

// The version an initialize answer carries: the requested one when it is a known version older
// than the newest known one; otherwise the newest of those older versions (also for the newest
// version itself and for unknown versions).
std::string negotiate_protocol_version(std::string_view requested);

// The version attributed to a request: the one its params._meta states under
// kProtocolVersionMetaKey, else `asked` (the version asked for at initialize; may be empty).
std::string attributed_protocol_version(const Json& params, const std::string& asked);

// True when `version` is `floor` or later (plain text comparison).
bool is_at_least(std::string_view version, std::string_view floor);

}  // namespace tallyra::mcp
