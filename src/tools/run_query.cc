#include "tools/run_query.h"

#include <optional>
#include <string>
#include <utility>

#include "guard/messages.h"
#include "guard/routine_check.h"
#include "guard/sql_guard.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/select.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Run a single read-only Firebird SELECT. Returns columns, rows and whether rows were "
    "truncated. Credential tables are blocked; use company_info for the company profile.";

// Syntax cannot tell a selectable procedure without parameters from a table, nor a stored
// function from the built-in it shadows; the catalogue can. A statement that names any such
// routine is refused before it runs. A failure of the check itself (access denied, a lost
// connection) is the failure it is: returned as it is, so that it is answered and logged as a COM
// error, and so that the job's one reconnect covers the check too.
Result<QueryResult> select_without_routines(platform::ComObject& app,
                                            const std::optional<std::string>& routine_check,
                                            const std::string& statement, std::uint32_t limit) {
  if (routine_check) {
    Result<QueryResult> routines = execute_select(app, *routine_check, 1);
    if (!routines.ok()) return routines;
    if (routines->row_count > 0) return ToolError::message(std::string(guard::kSideEffectMessage));
  }
  return execute_select(app, statement, limit);
}

}  // namespace

ToolFuture run_query(RunQueryParams params, const McpServer& server) {
  guard::GuardVerdict verdict = guard::guard_read_only_sql(params.sql);
  if (verdict.refusal) co_return text_error_result(*verdict.refusal);

  auto job = [routine_check = guard::routine_check_sql(verdict.checked),
              statement = std::move(verdict.checked.statement),
              limit = clamp_row_limit(params.max_rows)](AppSlot& slot) {
    return with_app(slot, [&](platform::ComObject& app) {
      return select_without_routines(app, routine_check, statement, limit);
    });
  };
  Result<QueryResult> result = co_await run_on_com_thread(server.com_worker(), std::move(job));
  if (!result.ok()) co_return tool_error_result(std::move(result).error());
  co_return json_result(query_result_to_json(std::move(result).value()));
}

ToolRoute run_query_route() {
  return ToolRoute{
      Tool{"run_query", kDescription, input_schema_of<RunQueryParams>(), read_only_annotations()},
      std::make_shared<const RouteFn>(params_route<RunQueryParams>(run_query))};
}

}  // namespace tallyra
