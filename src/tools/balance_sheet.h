// balance_sheet: assets, liabilities and equity as at a date from the posted general ledger, with
// the profit accumulated in all other accounts and a check that the sheet balances.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "params/params.h"
#include "server/tool_declaration.h"

namespace tallyra {

struct AsAtParams {
  std::string as_at;
};

inline auto declare(params::Type<AsAtParams>) {
  using P = AsAtParams;
  return params::record<P>(
      "AsAtParams",
      params::with_default("as_at", &P::as_at).describe("YYYY-MM-DD; defaults to today."));
}

// One account type of the balance sheet and the group (a key of the result) it belongs to.
struct BalanceSheetType {
  std::string_view code;
  std::string_view label;
  std::string_view group;
};

// The eleven types in the order of the sections within each group. Assets show debit balances as
// positive amounts, liabilities and equity credit balances.
inline constexpr std::array<BalanceSheetType, 11> BALANCE_SHEET_TYPES = {{
    {"FA", "Fixed assets", "assets"},
    {"IV", "Investments", "assets"},
    {"OA", "Other assets", "assets"},
    {"CA", "Current assets", "assets"},
    {"CL", "Current liabilities", "liabilities"},
    {"LT", "Long-term liabilities", "liabilities"},
    {"OL", "Other liabilities", "liabilities"},
    {"CP", "Capital", "equity"},
    {"RE", "Retained earnings", "equity"},
    {"RV", "Reserves", "equity"},
    {"AP", "Appropriation", "equity"},
}};

// The most account rows one balance sheet reads.
inline constexpr std::uint64_t kBalanceSheetRowLimit = 5000;

// The debit balance of every account with postings up to `as_at` (YYYY-MM-DD, inclusive), one row
// per account with a non-zero balance, whatever its type, by account code.
std::string balance_sheet_sql(const std::string& as_at);

// The debit balance of each account type (null included) over the same postings, one row per type.
std::string balance_sheet_type_totals_sql(const std::string& as_at);

// The balance sheet from the account rows. When the account list was cut short at the row limit,
// `type_totals` holds the rows of balance_sheet_type_totals_sql: the section totals, the group
// totals, the accumulated profit and the check then come from them, a section is shown when it
// has a listed account or a non-zero total, and "truncated": true is added at the end. Otherwise
// pass nothing.
Json shape_balance_sheet(const std::string& as_at, const std::vector<Json>& account_rows,
                         const std::vector<Json>* type_totals);

// The tool body.
ToolFuture balance_sheet(AsAtParams params, const McpServer& server);

// The tool body with another limit on the account rows (tests reach a cut-short list this way).
ToolFuture balance_sheet_limited(AsAtParams params, const McpServer& server,
                                 std::uint64_t row_limit);

DeclaredTool balance_sheet_tool();

}  // namespace tallyra
