/*
 * Registers create_customer_payment, which records a customer payment (AR_PM) and may knock it off
 * against invoices. Every input check runs before anything is written. The date must convert to an
 * OLE day and the amount must be positive and within bounds. Each knock-off must be positive,
 * finite and within bounds, and their sum must not exceed the payment. The fill closure then
 * writes the header and knock-offs through fill_new_customer_payment inside run_write.
 */
#include <cmath>
#include <optional>
#include <string>
#include <utility>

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

constexpr const char* kPaymentDescription =
    "Record a customer payment (AR_PM) and optionally knock it off against invoices. "
    "payment_method is a code from PMMETHOD (the bank/cash GL account, e.g. '310-001'). Knock-off "
    "amounts must not exceed the payment amount or each invoice's outstanding.";

ToolFuture create_customer_payment(CreatePaymentParams params, const McpServer& server) {
  const std::optional<double> day = ole_day_of(params.doc_date);
  if (!day)
    co_return error_result(ToolError::input("doc_date must be a date in YYYY-MM-DD format"));
  // Written as a negated comparison so that a NaN amount, for which amount > 0 is false, is
  // refused as well.
  if (!(params.amount > 0))
    co_return error_result(ToolError::input("amount must be a number greater than zero"));
  if (auto refused = amount_out_of_bounds("amount", params.amount)) {
    co_return error_result(ToolError::input(*refused));
  }
  // A knock-off of nothing or less would let another one take more than the payment holds.
  double total = 0;
  for (const KnockOff& entry : params.knock_off) {
    if (!(entry.amount > 0) || !std::isfinite(entry.amount)) {
      co_return error_result(ToolError::input("Knock-off amount for " + entry.invoice_no +
                                              " must be a number greater than zero"));
    }
    if (auto refused =
            amount_out_of_bounds("Knock-off amount for " + entry.invoice_no, entry.amount)) {
      co_return error_result(ToolError::input(*refused));
    }
    total += entry.amount;
  }
  // Half a cent of rounding is allowed. A payment of 100 with knock-offs of 60 and 40.004 totals
  // 100.004 and passes, while 60 and 40.01 total 100.01 and are refused.
  if (total > params.amount + 0.005) {
    co_return error_result(ToolError::input("Knock-off total exceeds the payment amount"));
  }
  CallerNaming naming = document_naming("customer payment", "AR_PM", params.doc_no,
                                        text::to_upper(params.customer_code),
                                        text::trim(params.doc_date), "statement");
  // The OLE day is computed once above and captured here, so the fill does not parse doc_date
  // again.
  FillFn fill = [params = std::move(params), day = *day](platform::ComObject& object) {
    return fill_new_customer_payment(params, day, object);
  };
  WriteJob job = new_record_job("AR_PM", PAYMENT_KEY_FIELDS, std::move(fill), std::move(naming));
  Result<Json> reply = co_await run_write(server.com_worker(), std::move(job));
  co_return posting_answer(std::move(reply));
}

}  // namespace

DeclaredTool create_customer_payment_tool() {
  return declare_tool<CreatePaymentParams>({.name = "create_customer_payment",
                                            .description = kPaymentDescription,
                                            .annotations = {.read_only_hint = false,
                                                            .destructive_hint = false,
                                                            .idempotent_hint = false,
                                                            .open_world_hint = false},
                                            .permission = Permission::kWrite},
                                           create_customer_payment);
}

}  // namespace tallyra
