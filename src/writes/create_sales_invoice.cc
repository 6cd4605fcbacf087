/*
 * Registers create_sales_invoice, which saves and posts a sales invoice (SL_IV). The coroutine
 * refuses an invoice with no lines, a date that does not convert to an OLE day, or any quantity,
 * price, line amount or total out of bounds. It then passes a fill closure running
 * fill_new_sales_invoice to run_write and returns the reply through posting_answer.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/mcp_server.h"
#include "server/tool_result.h"
#include "tallyr/money.h"
#include "tallyr/ole_day.h"
#include "text/unicode.h"
#include "writes/fills.h"
#include "writes/posting_answer.h"
#include "writes/posting_tools.h"
#include "writes/save_new.h"

namespace tallyra {
namespace {

// The refusal of a quantity, price, line amount or invoice total beyond what its field keeps
// exactly, before anything is sent to be saved.
std::optional<std::string> invoice_out_of_bounds(const std::vector<InvoiceLine>& lines) {
  // Returns the first refusal found. Lines are checked in order, and within each line the qty,
  // then unit_price, then the line amount; the running total is checked only after every line has
  // passed.
  double total = 0;
  std::size_t n = 0;
  for (const InvoiceLine& line : lines) {
    // Positions count from 1: the first line is named lines[1], so a bad qty there is reported as
    // lines[1].qty.
    const std::string where = "lines[" + std::to_string(++n) + "]";
    if (auto refused = quantity_out_of_bounds(where + ".qty", line.qty)) return refused;
    if (auto refused = quantity_out_of_bounds(where + ".unit_price", line.unit_price)) {
      return refused;
    }
    // For qty 2 and unit_price 12.5 the line amount is 25, and that 25 is what enters the total.
    const double amount = line.qty * line.unit_price;
    if (auto refused = amount_out_of_bounds(where + ": qty x unit_price", amount)) return refused;
    total += amount;
  }
  return amount_out_of_bounds("The invoice total (the lines' qty x unit_price)", total);
}

constexpr const char* kInvoiceDescription =
    "Create and post a sales invoice (SL_IV), which also posts to AR and the GL. doc_no empty = "
    "next number from Tallyra's numbering. doc_date is YYYY-MM-DD.";
ToolFuture create_sales_invoice(CreateInvoiceParams params, const McpServer& server) {
  // Checked before the date, so an invoice with no lines is refused whatever its date.
  if (params.lines.empty())
    co_return error_result(ToolError::input("At least one line is required"));
  const std::optional<double> day = ole_day_of(params.doc_date);
  if (!day)
    co_return error_result(ToolError::input("doc_date must be a date in YYYY-MM-DD format"));
  if (std::optional<std::string> refused = invoice_out_of_bounds(params.lines)) {
    co_return error_result(ToolError::input(*refused));
  }
  CallerNaming naming =
      document_naming("sales invoice", "SL_IV", params.doc_no, text::to_upper(params.customer_code),
                      text::trim(params.doc_date), "outstanding_invoices");
  // params is moved into the closure only after the naming has read customer_code, doc_no and
  // doc_date from it.
  FillFn fill = [params = std::move(params), day = *day](platform::ComObject& object) {
    return fill_new_sales_invoice(params, day, object);
  };
  WriteJob job = new_record_job("SL_IV", INVOICE_KEY_FIELDS, std::move(fill), std::move(naming));
  Result<Json> reply = co_await run_write(server.com_worker(), std::move(job));
  co_return posting_answer(std::move(reply));
}

}  // namespace

DeclaredTool create_sales_invoice_tool() {
  return declare_tool<CreateInvoiceParams>({.name = "create_sales_invoice",
                                            .description = kInvoiceDescription,
                                            .annotations = {.read_only_hint = false,
                                                            .destructive_hint = false,
                                                            .idempotent_hint = false,
                                                            .open_world_hint = false},
                                            .permission = Permission::kWrite},
                                           create_sales_invoice);
}

}  // namespace tallyra
