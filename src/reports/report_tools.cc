/*
 * Declares the two report tools and their bodies. list_builtin_reports answers from the catalogue
 * alone. run_builtin_report checks its arguments on the calling task, then hands a job to the
 * server's COM worker. That job runs calculate_builtin_report against the application and yields
 * its JSON or its error. Both tools are declared with read permission and read-only annotations.
 */
#include "reports/report_tools.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "reports/calculate_report.h"
#include "reports/report_params.h"
#include "reports/report_request.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

constexpr const char* kListDescription =
    "Tallyra's own built-in reports that can be run, with what each shows.";
constexpr const char* kRunDescription =
    "Run one of Tallyra's own built-in reports (see list_builtin_reports), calculated by Tallyra "
    "exactly as on screen, for a date range. Returns the report's rows.";

ToolFuture list_builtin_reports(const McpServer&) { co_return json_result(builtin_report_list()); }

ToolFuture run_builtin_report(ReportParams params, const McpServer& server) {
  std::variant<ReportRequest, std::string> checked = check_report_request(params);
  // A failed check ends the call with an input error before any work reaches the COM thread.
  if (auto* message = std::get_if<std::string>(&checked)) {
    co_return error_result(ToolError::input(*message));
  }
  // The job owns the checked request because it runs on the COM thread; the inner lambda only
  // borrows it while with_app runs.
  auto job = [request = std::get<ReportRequest>(std::move(checked))](AppSlot& slot) {
    return with_app(slot, [&request](platform::ComObject& app) {
      return calculate_builtin_report(app, request);
    });
  };
  Result<Json> reply = co_await run_on_com_thread(server.com_worker(), std::move(job));
  // A COM or calculation failure becomes an error result for the client.
  if (!reply) co_return error_result(std::move(reply).error());
  co_return json_result(std::move(reply).value());
}

}  // namespace

Json builtin_report_list() {
  Json list = Json::array();
  for (const BuiltinReport& report : BUILTIN_REPORTS) {
    Json entry = object_with_capacity(2);
    entry["report"] = std::string(report.key);
    entry["shows"] = std::string(report.description);
    list.push_back(std::move(entry));
  }
  return list;
}

DeclaredTool list_builtin_reports_tool() {
  return declare_tool<NoParams>({.name = "list_builtin_reports",
                                 .description = kListDescription,
                                 .annotations = read_only_annotations(),
                                 .permission = Permission::kRead},
                                list_builtin_reports);
}

DeclaredTool run_builtin_report_tool() {
  return declare_tool<ReportParams>({.name = "run_builtin_report",
                                     .description = kRunDescription,
                                     .annotations = read_only_annotations(),
                                     .permission = Permission::kRead},
                                    run_builtin_report);
}

ToolList report_tools() { return {list_builtin_reports_tool(), run_builtin_report_tool()}; }

}  // namespace tallyra
