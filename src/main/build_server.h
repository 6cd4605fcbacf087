// Assembling the server's tool registry once at start-up; the one place where the write and delete
// permissions take effect.
#pragma once

#include <functional>
#include <memory>

#include "common/result.h"
#include "server/mcp_server.h"
#include "server/tool_registry.h"
#include "tallyr/com_worker.h"

namespace tallyra {

// The tool modules' routers and routes. A router builds the registry of its module's tools with
// their records; a plain route is registered with a record built here. An empty entry is a module
// that this build does not have, and its tools are not registered.
struct ToolModules {
  std::function<ToolRegistry()> read_tools_router;
  std::function<ToolRegistry()> record_read_router;
  std::function<ToolRegistry()> writes_router;
  std::function<ToolRegistry()> record_write_router;
  std::function<ToolRegistry()> reports_router;
  RouteFn export_pdf_route;
  RouteFn delete_record_route;
};

// The modules of this build.
ToolModules program_tool_modules();

// The registry for the given permissions: read tools, record-reading tools, export and reports
// always; posting and record-writing tools with `allow_write`; delete_record with `allow_delete`.
ToolRegistry build_registry(const ToolModules& modules, bool allow_write, bool allow_delete);

std::unique_ptr<McpServer> build_server(ComWorker com_worker, bool allow_write, bool allow_delete,
                                        const ToolModules& modules = program_tool_modules());

}  // namespace tallyra
