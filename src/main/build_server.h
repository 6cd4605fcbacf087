// The server of this build: the tool modules' lists gathered, and the registry the permissions
// allow built from them (server/build_registry.h).
#pragma once

#include <memory>
#include <vector>

#include "server/mcp_server.h"
#include "server/tool_declaration.h"
#include "tallyr/com_worker.h"

namespace tallyra {

// The tool list of every tool module of this build.
std::vector<ToolList> program_tool_lists();

std::unique_ptr<McpServer> build_server(ComWorker com_worker, bool allow_write, bool allow_delete,
                                        const std::vector<ToolList>& lists = program_tool_lists());

}  // namespace tallyra
