// account_ledger: the ledger of one GL account, or of a customer's or supplier's own account,
// debit-positive.
#pragma once

#include <cstdint>
#include <string>

#include "params/params.h"
#include "server/tool_declaration.h"

namespace tallyra {

struct LedgerParams {
  std::string account_code;
  std::string date_from;
  std::string date_to;
  std::uint64_t max_rows = 500;
};

inline auto declare(params::Type<LedgerParams>) {
  using P = LedgerParams;
  return params::record<P>(
      "LedgerParams",
      params::required("account_code", &P::account_code)
          .describe("GL account code (e.g. 310-000), or a customer/supplier code for their own "
                    "ledger."),
      params::with_default("date_from", &P::date_from)
          .describe("YYYY-MM-DD, optional. Earlier movements become the opening balance."),
      params::with_default("date_to", &P::date_to)
          .describe("YYYY-MM-DD, optional; defaults to today."),
      params::with_default("max_rows", &P::max_rows));
}

// The tool body: build_ledger with the sign +1; its failure text is the error result.
ToolFuture account_ledger(LedgerParams params, const McpServer& server);

DeclaredTool account_ledger_tool();

}  // namespace tallyra
