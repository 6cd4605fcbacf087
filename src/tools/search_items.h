// search_items: stock items by code or description, with their balance quantity.
#pragma once

#include "server/tool_registry.h"
#include "tools/search_params.h"

namespace tallyra {

ToolFuture search_items(SearchParams params, const McpServer& server);

ToolRoute search_items_route();

}  // namespace tallyra
