/*
 * Serves the customer and supplier searches with one body. search_parties builds the SELECT for
 * the given table, runs it on the COM worker capped at max_rows, and returns the query's JSON as
 * it is. The two wrappers differ only in the table name, and each tool declaration pairs its own
 * description with its wrapper.
 */
#include "tools/search_parties.h"

#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/select.h"
#include "tools/search_sql.h"

namespace tallyra {

ToolFuture search_parties(SearchParams params, const McpServer& server, std::string table) {
  // The table name is placed in the SQL as given, unquoted; the two wrappers pass AR_CUSTOMER or
  // AP_SUPPLIER.
  std::string sql = party_search_sql(table, params);
  Result<QueryResult> result =
      co_await run_select(server.com_worker(), std::move(sql), params.max_rows);
  if (!result.ok()) co_return error_result(std::move(result).error());
  co_return json_result(query_result_to_json(std::move(result).value()));
}

ToolFuture search_customers(SearchParams params, const McpServer& server) {
  return search_parties(std::move(params), server, "AR_CUSTOMER");
}

ToolFuture search_suppliers(SearchParams params, const McpServer& server) {
  return search_parties(std::move(params), server, "AP_SUPPLIER");
}

DeclaredTool search_customers_tool() {
  return declare_tool<SearchParams>(
      {.name = "search_customers",
       .description =
           "Find customers by code or name (case-insensitive substring). Empty text lists all.",
       .annotations = read_only_annotations(),
       .permission = Permission::kRead},
      search_customers);
}

DeclaredTool search_suppliers_tool() {
  return declare_tool<SearchParams>(
      {.name = "search_suppliers",
       .description =
           "Find suppliers by code or name (case-insensitive substring). Empty text lists all.",
       .annotations = read_only_annotations(),
       .permission = Permission::kRead},
      search_suppliers);
}

}  // namespace tallyra
