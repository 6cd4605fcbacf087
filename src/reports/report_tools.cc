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
  if (auto* message = std::get_if<std::string>(&checked)) {
    co_return error_result(ToolError::input(*message));
  }
  auto job = [request = std::get<ReportRequest>(std::move(checked))](AppSlot& slot) {
    return with_app(slot, [&request](platform::ComObject& app) {
      return calculate_builtin_report(app, request);
    });
  };
  Result<Json> reply = co_await run_on_com_thread(server.com_worker(), std::move(job));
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

ToolRoute list_builtin_reports_route() {
  return ToolRoute{
      Tool{"list_builtin_reports", kListDescription, empty_input_schema(), read_only_annotations()},
      std::make_shared<const RouteFn>(no_params_route(list_builtin_reports))};
}

ToolRoute run_builtin_report_route() {
  return ToolRoute{Tool{"run_builtin_report", kRunDescription, input_schema_of<ReportParams>(),
                        read_only_annotations()},
                   std::make_shared<const RouteFn>(params_route<ReportParams>(run_builtin_report))};
}

ToolRegistry reports_router() {
  ToolRegistry registry;
  registry.add_route(list_builtin_reports_route());
  registry.add_route(run_builtin_report_route());
  return registry;
}

}  // namespace tallyra
