// How the server presents itself to the MCP client.
#pragma once

#include "mcp/handler.h"

namespace tallyra {

// The program's version, the same in the version line, the help text, the log and the handshake.
// Its one source is the VERSION file at the root; the build compiles it in.
extern const char* const PROGRAM_VERSION;

extern const char* const SERVER_INSTRUCTIONS;

// A new server information record on every call: tools capability only, name "tallyra".
mcp::ServerInfo server_info();

}  // namespace tallyra
