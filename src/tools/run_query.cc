#include "tools/run_query.h"

#include <optional>
#include <string>
#include <utility>

#include "guard/messages.h"
#include "guard/routine_check.h"
#include "guard/sql_guard.h"
#include "mcp/rpc_errors.h"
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
// The rows are written straight into the answer's text as they are read, on the COM worker: no
// JSON value per row, and one escaping instead of a dump escaped again inside the answer.
struct Answer {
  std::string text;
  std::optional<std::string> unwritable;
};

Result<Answer> select_without_routines(platform::ComObject& app,
                                       const std::optional<std::string>& routine_check,
                                       const std::string& statement, std::uint32_t limit) {
  if (routine_check) {
    Result<QueryResult> routines = execute_select(app, *routine_check, 1);
    if (!routines.ok()) return std::move(routines).error();
    if (routines->row_count > 0) return ToolError::input(std::string(guard::kSideEffectMessage));
  }
  Answer answer{json_text_result_start(), std::nullopt};
  Result<SelectText> written = execute_select_text(app, statement, limit, answer.text, true);
  if (!written.ok()) return std::move(written).error();
  answer.unwritable = std::move(written->unwritable);
  return answer;
}

}  // namespace

ToolFuture run_query(RunQueryParams params, const McpServer& server) {
  guard::GuardVerdict verdict = guard::guard_read_only_sql(params.sql);
  if (verdict.refusal) co_return error_result(ToolError::input(*verdict.refusal));

  auto job = [routine_check = guard::routine_check_sql(verdict.checked),
              statement = std::move(verdict.checked.statement),
              limit = clamp_row_limit(params.max_rows)](AppSlot& slot) {
    return with_app(slot, [&](platform::ComObject& app) {
      return select_without_routines(app, routine_check, statement, limit);
    });
  };
  Result<Answer> result = co_await run_on_com_thread(server.com_worker(), std::move(job));
  if (!result.ok()) co_return error_result(std::move(result).error());
  if (result->unwritable) co_return mcp::serialize_error(std::move(*result->unwritable));
  co_return json_text_result_end(std::move(result->text));
}

DeclaredTool run_query_tool() {
  return declare_tool<RunQueryParams>({.name = "run_query",
                                       .description = kDescription,
                                       .annotations = read_only_annotations(),
                                       .permission = Permission::kRead},
                                      run_query);
}

}  // namespace tallyra
