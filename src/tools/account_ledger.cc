/*
 * Declares the read-only account_ledger tool. Its body awaits build_ledger on the server's COM
 * worker with the caller's account, dates and row cap, then turns the result into a tool answer.
 */
#include "tools/account_ledger.h"

#include <memory>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tools/ledger.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Ledger of one GL account (or a customer/supplier's own account): opening balance, every "
    "posted movement with document number and running balance, and closing balance. Balances "
    "are debit-positive.";

}  // namespace

// The sign 1.0 keeps balances debit-positive. A failed ledger becomes an error result carrying its
// error; otherwise the ledger JSON is the answer.
ToolFuture account_ledger(LedgerParams params, const McpServer& server) {
  Result<Json> ledger = co_await build_ledger(server.com_worker(), std::move(params.account_code),
                                              std::move(params.date_from),
                                              std::move(params.date_to), params.max_rows, 1.0);
  if (!ledger.ok()) co_return error_result(std::move(ledger).error());
  co_return json_result(std::move(ledger).value());
}

// Pairs the name, description, read-only annotations and read permission with the account_ledger
// body.
DeclaredTool account_ledger_tool() {
  return declare_tool<LedgerParams>({.name = "account_ledger",
                                     .description = kDescription,
                                     .annotations = read_only_annotations(),
                                     .permission = Permission::kRead},
                                    account_ledger);
}

}  // namespace tallyra
