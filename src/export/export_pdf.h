// export_pdf: a printable copy of one record, read on the COM worker thread, laid out as a page and
// printed to PDF (or saved as the page) off the server's workers, then opened.
#pragma once

#include <functional>

#include "common/result.h"
#include "export/export_document.h"
#include "export/render.h"
#include "server/tool_declaration.h"
#include "tallyr/app_slot.h"

namespace tallyra {

// The COM-thread job: `fetch_export_document` after ensure_login, run once more after a lost
// connection.
Result<ExportDocument> export_pdf_job(AppSlot& slot, const std::string& record_type,
                                      const std::string& doc_no);

// The tool, run with this machine's browser, folders and opener.
DeclaredTool export_pdf_tool();
// The same with `system` asked for them at each call (tests stand in for the browser and the
// opener this way).
DeclaredTool export_pdf_tool_with(std::function<ExportSystem()> system);

// export_pdf, which needs no permission beyond reading, as this module's list for the server's
// registry.
ToolList export_tools();

}  // namespace tallyra
