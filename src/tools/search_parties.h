// search_customers and search_suppliers: one search over the customer or the supplier table.
#pragma once

#include <string>

#include "server/tool_declaration.h"
#include "tools/search_params.h"

namespace tallyra {

// The shared body: one SELECT over `table` (AR_CUSTOMER or AP_SUPPLIER) with the caller's row
// limit; its query result, unchanged, is the tool's result.
ToolFuture search_parties(SearchParams params, const McpServer& server, std::string table);

ToolFuture search_customers(SearchParams params, const McpServer& server);
ToolFuture search_suppliers(SearchParams params, const McpServer& server);

DeclaredTool search_customers_tool();
DeclaredTool search_suppliers_tool();

}  // namespace tallyra
