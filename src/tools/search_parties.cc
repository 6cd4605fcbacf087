#include "tools/search_parties.h"

#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/select.h"
#include "tools/search_route.h"
#include "tools/search_sql.h"

namespace tallyra {

ToolFuture search_parties(SearchParams params, const McpServer& server, std::string table) {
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

ToolRoute search_customers_route() {
  return ToolRoute{
      Tool{"search_customers",
           "Find customers by code or name (case-insensitive substring). Empty text lists all.",
           input_schema_of<SearchParams>(), read_only_annotations()},
      std::make_shared<const RouteFn>(search_route(search_customers))};
}

ToolRoute search_suppliers_route() {
  return ToolRoute{
      Tool{"search_suppliers",
           "Find suppliers by code or name (case-insensitive substring). Empty text lists all.",
           input_schema_of<SearchParams>(), read_only_annotations()},
      std::make_shared<const RouteFn>(search_route(search_suppliers))};
}

}  // namespace tallyra
