/*
 * Builds one code's ledger by running its SELECTs one after another on the COM worker: the opening
 * balance (only with a start date), the movements, the name lookup, and the whole-period totals
 * (only when the movements were cut at the row limit). The dates are checked first. The quoted
 * literals are gathered in a LedgerQuery that every SQL builder reads, while LedgerHead keeps the
 * unquoted values for the answer. shape_ledger combines the opening, the rows, the sign and the
 * totals. A failed query ends the call with its error, except the name lookup.
 */
#include "tools/ledger.h"

#include <optional>
#include <utility>

#include "params/date_text.h"
#include "tallyr/dates.h"
#include "tallyr/select.h"
#include "tools/ledger_code.h"
#include "tools/ledger_shape.h"
#include "tools/ledger_sql.h"
#include "tools/sql_text.h"

namespace tallyra {
asio::awaitable<Result<Json>> build_ledger(const ComWorker& worker, std::string code,
                                           std::string date_from, std::string date_to,
                                           std::uint64_t max_rows, double sign) {
  Result<std::optional<std::string>> from = parse_optional_date(date_from, "date_from");
  if (!from.ok()) co_return std::move(from).error();
  Result<std::optional<std::string>> to = parse_optional_date(date_to, "date_to");
  if (!to.ok()) co_return std::move(to).error();
  // Both dates are YYYY-MM-DD text of fixed width, so the text comparison below orders them as
  // dates: "2024-02-01" > "2024-01-31".
  const std::string last_day = to->value_or(today_text());
  // A period that ends before it starts would report the balance at its start as the balance at
  // its end.
  if (*from && **from > last_day) {
    co_return ToolError::input(params::kPeriodBackwards);
  }

  // The name starts as null and is filled in only by a successful lookup below.
  LedgerHead head{compared_code(code), nullptr, *from, last_day};
  LedgerQuery query{quote_sql(head.code), std::nullopt, quote_sql(last_day)};
  if (head.date_from) query.from = quote_sql(*head.date_from);

  // Without a start date the movements begin at the first posting, so nothing is brought forward
  // and the opening stays 0.
  double opening = 0;
  if (query.from) {
    std::string sql = ledger_opening_sql(query);
    // Limit 1 is enough: the SUM always yields exactly one row.
    Result<QueryResult> result = co_await run_select(worker, std::move(sql), 1);
    if (!result.ok()) co_return std::move(result).error();
    opening = ledger_opening(*result);
  }

  std::string movements_sql = ledger_movements_sql(query);
  Result<QueryResult> movements = co_await run_select(worker, std::move(movements_sql), max_rows);
  if (!movements.ok()) co_return std::move(movements).error();

  // A failed name lookup counts as no name.
  std::string name_sql = ledger_name_sql(query);
  // Each branch of the union takes FIRST 1, so three rows is the most the lookup can return.
  Result<QueryResult> names = co_await run_select(worker, std::move(name_sql), 3);
  if (names.ok()) head.name = ledger_name(names->rows);
  // A code with postings but no name row still gets a ledger with a null name; only a code with
  // neither is refused.
  if (head.name.is_null() && movements->rows.empty()) {
    co_return ToolError::input("No account, customer or supplier with code " + code);
  }

  std::optional<PeriodTotals> whole_period;
  // Totals summed from the listed lines would understate a cut period, so one aggregate query
  // reads them for every movement in the range.
  if (movements->truncated) {
    std::string totals_sql = ledger_period_totals_sql(query);
    Result<QueryResult> totals = co_await run_select(worker, std::move(totals_sql), 1);
    if (!totals.ok()) co_return std::move(totals).error();
    whole_period = ledger_period_totals(*totals);
  }

  co_return shape_ledger(std::move(head), opening, std::move(movements).value(), sign,
                         whole_period);
}

}  // namespace tallyra
