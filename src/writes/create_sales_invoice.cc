#include <optional>
#include <string>
#include <utility>

#include "server/mcp_server.h"
#include "server/tool_result.h"
#include "tallyr/ole_day.h"
#include "tallyr/run_on_com_thread.h"
#include "text/unicode.h"
#include "writes/fills.h"
#include "writes/posting_route.h"
#include "writes/save_new.h"

namespace tallyra {
namespace {

constexpr const char* kInvoiceDescription =
    "Create and post a sales invoice (SL_IV), which also posts to AR and the GL. doc_no empty = "
    "next number from Tallyra's numbering. doc_date is YYYY-MM-DD.";
ToolFuture create_sales_invoice(CreateInvoiceParams params, const McpServer& server) {
  if (params.lines.empty()) co_return text_error_result("At least one line is required");
  const std::optional<double> day = ole_day_of(params.doc_date);
  if (!day) co_return text_error_result("doc_date must be a date in YYYY-MM-DD format");
  auto job = [params = std::move(params), day = *day](AppSlot& slot) {
    const StoredCheck check =
        document_stored_check("sales invoice", "SL_IV", params.doc_no,
                              text::to_upper(params.customer_code), "outstanding_invoices");
    const FillFn fill = [&](platform::ComObject& object) {
      return fill_new_sales_invoice(params, day, object);
    };
    return run_new_record_job(slot, "SL_IV", INVOICE_KEY_FIELDS, fill, check);
  };
  Result<Json> reply = co_await run_write_on_com_thread(server.com_worker(), std::move(job));
  co_return posting_answer(std::move(reply));
}

}  // namespace

ToolRoute create_sales_invoice_route() {
  return posting_route<CreateInvoiceParams>("create_sales_invoice", kInvoiceDescription,
                                            create_sales_invoice);
}

}  // namespace tallyra
