/*
 * Runs the stock-item search. item_search_sql builds the SELECT from the caller's text and flags,
 * run_select runs it on the COM worker capped at max_rows, and the query result is returned as
 * JSON unchanged. A failed query becomes the tool's error result.
 */
#include "tools/search_items.h"

#include <string>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/select.h"
#include "tools/search_sql.h"

namespace tallyra {

ToolFuture search_items(SearchParams params, const McpServer& server) {
  std::string sql = item_search_sql(params);
  Result<QueryResult> result =
      co_await run_select(server.com_worker(), std::move(sql), params.max_rows);
  if (!result.ok()) co_return error_result(std::move(result).error());
  co_return json_result(query_result_to_json(std::move(result).value()));
}

DeclaredTool search_items_tool() {
  return declare_tool<SearchParams>(
      {.name = "search_items",
       .description = "Find stock items by code or description, with balance quantity.",
       .annotations = read_only_annotations(),
       .permission = Permission::kRead},
      search_items);
}

}  // namespace tallyra
