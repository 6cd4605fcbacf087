#include "main/build_server.h"

#include <utility>

#include "export/export_params.h"
#include "export/export_pdf.h"
#include "main/builtin_tool_params.h"
#include "records/read_tools.h"
#include "records/write_tools.h"
#include "server/route.h"
#include "tools/read_tools.h"

namespace tallyra {
namespace {

constexpr const char* kListBuiltinReportsDescription =
    "Tallyra's own built-in reports that can be run, with what each shows.";
constexpr const char* kRunBuiltinReportDescription =
    "Run one of Tallyra's own built-in reports (see list_builtin_reports), calculated by Tallyra "
    "exactly as on screen, for a date range. Returns the report's rows.";

void merge_router(ToolRegistry& registry, const std::function<ToolRegistry()>& router) {
  if (router) registry.merge(router());
}

void add_declared(ToolRegistry& registry, const RouteFn& route, Tool tool) {
  if (!route) return;
  registry.add_route(ToolRoute{std::move(tool), std::make_shared<const RouteFn>(route)});
}

}  // namespace

ToolModules program_tool_modules() {
  ToolModules modules;
  modules.read_tools_router = read_tools_router;
  modules.record_read_router = record_read_router;
  modules.record_write_router = record_write_router;
  modules.export_pdf_route = export_pdf_route();
  modules.delete_record_route = delete_record_route();
  return modules;
}

ToolRegistry build_registry(const ToolModules& modules, bool allow_write, bool allow_delete) {
  ToolRegistry registry;
  merge_router(registry, modules.read_tools_router);
  merge_router(registry, modules.record_read_router);

  add_declared(registry, modules.export_pdf_route,
               Tool{"export_pdf", EXPORT_PDF_DESCRIPTION, input_schema_of<ExportParams>(),
                    ToolAnnotations{false, false, true, false}});
  add_declared(registry, modules.list_builtin_reports_route,
               Tool{"list_builtin_reports", kListBuiltinReportsDescription, empty_input_schema(),
                    read_only_annotations()});
  add_declared(registry, modules.run_builtin_report_route,
               Tool{"run_builtin_report", kRunBuiltinReportDescription,
                    input_schema_of<ReportParams>(), read_only_annotations()});

  if (allow_write) {
    merge_router(registry, modules.writes_router);
    merge_router(registry, modules.record_write_router);
  }
  if (allow_delete) {
    add_declared(registry, modules.delete_record_route,
                 Tool{"delete_record", DELETE_RECORD_DESCRIPTION, input_schema_of<DeleteParams>(),
                      ToolAnnotations{false, true, false, false}});
  }
  return registry;
}

std::unique_ptr<McpServer> build_server(ComWorker com_worker, bool allow_write, bool allow_delete,
                                        const ToolModules& modules) {
  return std::make_unique<McpServer>(std::move(com_worker),
                                     build_registry(modules, allow_write, allow_delete));
}

}  // namespace tallyra
