/*
 * Gathers the tool lists of the read, record, posting, report and export modules. It hands them
 * with the write and delete permissions to build_registry, and builds an McpServer from that
 * registry and the COM worker.
 */
#include "main/build_server.h"

#include <utility>

#include "export/export_pdf.h"
#include "records/record_tools.h"
#include "reports/report_tools.h"
#include "server/build_registry.h"
#include "tools/read_tools.h"
#include "writes/posting_tools.h"

namespace tallyra {

std::vector<ToolList> program_tool_lists() {
  return {read_tools(), record_tools(), posting_tools(), report_tools(), export_tools()};
}

std::unique_ptr<McpServer> build_server(ComWorker com_worker, bool allow_write, bool allow_delete,
                                        const std::vector<ToolList>& lists) {
  return std::make_unique<McpServer>(std::move(com_worker),
                                     build_registry(lists, allow_write, allow_delete));
}

}  // namespace tallyra
