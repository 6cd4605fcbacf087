// How the server presents itself to the MCP client.
#pragma once

#include "mcp/handler.h"

namespace tallyra {

// The program's version, the same in the version line, the help text, the log and the handshake.
inline constexpr const char* PROGRAM_VERSION = "0.3.0";

extern const char* const SERVER_INSTRUCTIONS;

// A new server information record on every call: tools capability only, name "tallyra".
mcp::ServerInfo server_info();

}  // namespace tallyra
