#include "main/build_server.h"

#include <utility>

#include "export/export_params.h"
#include "export/export_pdf.h"
#include "records/read_tools.h"
#include "records/write_tools.h"
#include "reports/report_tools.h"
#include "server/route.h"
#include "tools/read_tools.h"
#include "writes/writes_router.h"

namespace tallyra {
namespace {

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
  modules.writes_router = writes_router;
  modules.record_write_router = record_write_router;
  modules.reports_router = reports_router;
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
  merge_router(registry, modules.reports_router);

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
