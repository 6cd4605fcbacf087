// profit_and_loss: the income statement of a period from the posted general ledger, by account
// type and account, with net sales, gross profit and net profit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "params/params.h"
#include "server/tool_declaration.h"
#include "tallyr/select.h"

namespace tallyra {

struct DateRangeParams {
  std::string date_from;
  std::string date_to;
};

inline auto declare(params::Type<DateRangeParams>) {
  using P = DateRangeParams;
  return params::record<P>("DateRangeParams",
                           params::required("date_from", &P::date_from).describe("YYYY-MM-DD"),
                           params::required("date_to", &P::date_to).describe("YYYY-MM-DD"));
}

// One account type of the income statement.
struct ProfitAndLossType {
  std::string_view code;
  std::string_view label;
  int sign;  // +1: credit balances show positive (income); -1: debit balances do (costs)
};

// The seven types in the order of the statement's sections.
inline constexpr std::array<ProfitAndLossType, 7> PROFIT_AND_LOSS_TYPES = {{
    {"SL", "Sales", +1},
    {"SA", "Sales adjustments", +1},
    {"CO", "Cost of sales", -1},
    {"OI", "Other income", +1},
    {"EP", "Expenses", -1},
    {"EO", "Extraordinary items", -1},
    {"TX", "Taxation", -1},
}};

// The most account rows one statement reads.
inline constexpr std::uint64_t kProfitAndLossRowLimit = 5000;

// The net credit of every account of the seven types with postings in the period (both dates
// inclusive, YYYY-MM-DD), one row per account with a non-zero balance, by account code.
std::string profit_and_loss_sql(const std::string& date_from, const std::string& date_to);

// The net credit of each of the seven types over the same postings, one row per type.
std::string profit_and_loss_type_totals_sql(const std::string& date_from,
                                            const std::string& date_to);

// The statement from the account rows. When the account list was cut short at the row limit,
// `type_totals` holds the rows of profit_and_loss_type_totals_sql: the section totals and the
// figures then come from them, a section is shown when it has a listed account or a non-zero
// total, and "truncated": true is added at the end. Otherwise pass nothing.
Json shape_profit_and_loss(const std::string& date_from, const std::string& date_to,
                           const std::vector<Json>& account_rows,
                           const std::vector<Json>* type_totals);

// The tool body.
ToolFuture profit_and_loss(DateRangeParams params, const McpServer& server);

// The tool body with another limit on the account rows (tests reach a cut-short list this way).
ToolFuture profit_and_loss_limited(DateRangeParams params, const McpServer& server,
                                   std::uint64_t row_limit);

DeclaredTool profit_and_loss_tool();

}  // namespace tallyra
