/*
 * Declares the export_pdf tool. Its coroutine first hands the reading of the document to the COM
 * worker thread through with_app, which yields an ExportDocument. It then renders and saves that
 * document off the thread, using the system the injected factory gives. The first error from
 * either step becomes the tool's result; otherwise the outcome is returned as JSON. Because the
 * factory is a parameter, export_pdf_tool_with can be given something other than system_export.
 */
#include "export/export_pdf.h"

#include <string>
#include <utility>

#include "export/export_params.h"
#include "export/fetch_document.h"
#include "export/off_thread.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Save a printable PDF of any document (invoice, quotation, order, delivery order, credit note, "
    "payment, journal...) with the company letterhead, line items and totals, into the user's "
    "Documents\\Tallyra Connector folder, and open it. Returns the file path.";

ToolFuture export_pdf(ExportParams params, const McpServer& server,
                      std::function<ExportSystem()> system) {
  // Nothing is checked before the hand-off: the record type is looked up after the login.
  auto job = [record_type = std::move(params.record_type), doc_no = std::move(params.doc_no)](
                 AppSlot& slot) { return export_pdf_job(slot, record_type, doc_no); };
  Result<ExportDocument> reply = co_await run_on_com_thread(server.com_worker(), std::move(job));
  // A failed fetch returns its ToolError unchanged, and nothing is rendered.
  if (!reply) co_return error_result(std::move(reply).error());
  ExportDocument document = std::move(reply).value();
  ExportOutcome outcome =
      co_await render_off_thread(std::move(document), params.open, std::move(system));
  if (!outcome) co_return error_result(std::move(outcome).error());
  co_return json_result(std::move(outcome).value());
}

}  // namespace

Result<ExportDocument> export_pdf_job(AppSlot& slot, const std::string& record_type,
                                      const std::string& doc_no) {
  return with_app(slot, [&](platform::ComObject& app) {
    return fetch_export_document(app, record_type, doc_no);
  });
}

// This uses system_export as the factory for every export.
DeclaredTool export_pdf_tool() { return export_pdf_tool_with(system_export); }

DeclaredTool export_pdf_tool_with(std::function<ExportSystem()> system) {
  return declare_tool<ExportParams>(
      {.name = "export_pdf",
       .description = kDescription,
       .annotations = {.read_only_hint = false,
                       .destructive_hint = false,
                       .idempotent_hint = true,
                       .open_world_hint = false},
       .permission = Permission::kRead},
      [system = std::move(system)](ExportParams params, const McpServer& server) {
        // Each call copies the captured factory into export_pdf, so the tool keeps its own for the
        // calls that follow.
        return export_pdf(std::move(params), server, system);
      });
}

// The list holds only the export_pdf tool.
ToolList export_tools() { return {export_pdf_tool()}; }

}  // namespace tallyra
