// run_query: one read-only SELECT of the model's own, after the SQL guard.
#pragma once

#include "server/tool_declaration.h"
#include "tools/read_params.h"

namespace tallyra {

// The tool body: the guard, then (only for a statement that passed) one job on the COM worker.
ToolFuture run_query(RunQueryParams params, const McpServer& server);

DeclaredTool run_query_tool();

}  // namespace tallyra
