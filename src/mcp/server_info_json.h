// The server information record written as JSON, for initialize and discovery answers.
#pragma once

#include <string_view>

#include "common/json.h"
#include "mcp/handler.h"

namespace tallyra::mcp {

// The initialize result: "protocolVersion" (the agreed one), "capabilities", "serverInfo"
// {"name","version"}, "instructions", in this order; instructions are left out when empty, and
// capabilities are written as {} when the record has none.
Json initialize_result(const ServerInfo& info, std::string_view protocol_version);

// The discovery result: the record with its own stated version, and "supportedVersions" (every
// known version, oldest first) right after "protocolVersion".
Json discover_result(const ServerInfo& info);

}  // namespace tallyra::mcp
