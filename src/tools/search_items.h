// search_items: stock items by code or description, with their balance quantity.
#pragma once

#include "server/tool_declaration.h"
#include "tools/search_params.h"

namespace tallyra {

ToolFuture search_items(SearchParams params, const McpServer& server);

DeclaredTool search_items_tool();

}  // namespace tallyra
