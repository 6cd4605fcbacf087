/*
 * Builds the four benchmark cases from the year, date, code and row count in ToolCaseInputs. Each
 * case has the arguments a client would send to the tool and the SELECT statements that the tools'
 * own SQL builders make from the same values, each with the row limit it is read with. Every case
 * ends with a totals statement marked 0, which runs only when the first statement was cut at its
 * limit.
 */
#include "bench/query/tool_cases.h"

#include <optional>

#include "tools/aging.h"
#include "tools/aging_sql.h"
#include "tools/balance_sheet.h"
#include "tools/ledger_code.h"
#include "tools/ledger_sql.h"
#include "tools/profit_and_loss.h"
#include "tools/sql_text.h"

namespace tallyra::bench {
namespace {

// The SELECT jobs of the tools read at most this many rows (see clamp_row_limit).
constexpr std::uint32_t kRowCap = 5000;

// Turns a tool's row limit into the one used here: 0 becomes 1, anything over 5000 becomes 5000
// (12000 gives 5000), and 300 stays 300.
std::uint32_t capped(std::uint64_t limit) {
  if (limit == 0) return 1;
  return limit > kRowCap ? kRowCap : static_cast<std::uint32_t>(limit);
}

ToolCase profit_and_loss_case(const ToolCaseInputs& inputs) {
  const std::string year = std::to_string(inputs.last_full_year);
  const std::string from = year + "-01-01";
  const std::string to = year + "-12-31";
  ToolCase c;
  c.tool = "profit_and_loss";
  c.description = from + " to " + to;
  c.arguments = {{"date_from", from}, {"date_to", to}};
  // The totals statement takes the same row limit as the detail statement at index 0.
  c.statements = {{profit_and_loss_sql(from, to), capped(kProfitAndLossRowLimit)},
                  {profit_and_loss_type_totals_sql(from, to), capped(kProfitAndLossRowLimit), 0}};
  return c;
}

ToolCase balance_sheet_case(const ToolCaseInputs& inputs) {
  ToolCase c;
  c.tool = "balance_sheet";
  c.description = "as at " + inputs.today;
  c.arguments = {{"as_at", inputs.today}};
  c.statements = {{balance_sheet_sql(inputs.today), capped(kBalanceSheetRowLimit)},
                  {balance_sheet_type_totals_sql(inputs.today), capped(kBalanceSheetRowLimit), 0}};
  return c;
}

ToolCase aging_case(const ToolCaseInputs& inputs) {
  ToolCase c;
  c.tool = "aging";
  c.description = "customers as at " + inputs.today;
  // The arguments ask for customers, matching Party::kCustomer in both statements.
  c.arguments = {{"party", "customer"}, {"as_at", inputs.today}};
  c.statements = {
      {aging_sql(Party::kCustomer, inputs.today, ""), capped(kAgingRowLimit)},
      {aging_totals_sql(Party::kCustomer, inputs.today, ""), capped(kAgingCurrencyRowLimit), 0}};
  return c;
}

// No date_from: no opening balance statement; the period ends today.
ToolCase account_ledger_case(const ToolCaseInputs& inputs) {
  // The code and the date reach the SQL builders already quoted by quote_sql, and all three ledger
  // statements are built from this one query, so they share the same account and period.
  const LedgerQuery query{quote_sql(compared_code(inputs.ledger_code)), std::nullopt,
                          quote_sql(inputs.today)};
  ToolCase c;
  c.tool = "account_ledger";
  c.description = inputs.ledger_code + " to " + inputs.today + ", max_rows " +
                  std::to_string(inputs.ledger_rows);
  c.arguments = {{"account_code", inputs.ledger_code},
                 {"date_to", inputs.today},
                 {"max_rows", inputs.ledger_rows}};
  // The movements use the requested row count capped at 5000; the name statement reads up to 3
  // rows; the single-row period totals run only when the movements were cut.
  c.statements = {{ledger_movements_sql(query), capped(inputs.ledger_rows)},
                  {ledger_name_sql(query), 3},
                  {ledger_period_totals_sql(query), 1, 0}};
  return c;
}

}  // namespace

// The cases are built fresh from `inputs` on each call.
std::vector<ToolCase> tool_cases(const ToolCaseInputs& inputs) {
  return {profit_and_loss_case(inputs), balance_sheet_case(inputs), aging_case(inputs),
          account_ledger_case(inputs)};
}

}  // namespace tallyra::bench
