/*
 * Reads the rows of the ledger SELECTs into figures. ledger_name, ledger_opening and
 * ledger_period_totals each read one query's rows and fall back to null or zero when there are
 * none. shape_ledger walks the movement rows once in their order, adding a running BALANCE to each
 * and summing the debits and credits, then assembles the object.
 */
#include "tools/ledger_shape.h"

#include <utility>

#include "tallyr/money.h"

namespace tallyra {

Json ledger_name(const std::vector<Json>& rows) {
  Json name = nullptr;
  for (const Json& row : rows) {
    auto it = row.find("NAME");
    // Rows without NAME, or whose NAME is not text (such as a null description), leave the name
    // found so far in place.
    if (it != row.end() && it->is_string()) name = *it;
  }
  return name;
}

double ledger_opening(const QueryResult& result) {
  return result.rows.empty() ? 0.0 : number_field(result.rows.front(), "BAL");
}

PeriodTotals ledger_period_totals(const QueryResult& result) {
  if (result.rows.empty()) return PeriodTotals{};
  const Json& row = result.rows.front();
  // MOVEMENTS is read as a number; zero or less becomes a count of 0, and the cast drops any
  // fraction.
  const double movements = number_field(row, "MOVEMENTS");
  return PeriodTotals{number_field(row, "DEBIT"), number_field(row, "CREDIT"),
                      movements > 0 ? static_cast<std::uint64_t>(movements) : 0};
}

Json shape_ledger(LedgerHead head, double opening, QueryResult movements, double sign,
                  const std::optional<PeriodTotals>& whole_period) {
  double balance = opening;
  double total_debit = 0;
  double total_credit = 0;
  Json lines = Json::array();
  for (Json& row : movements.rows) {
    const double debit = number_field(row, "DEBIT");
    const double credit = number_field(row, "CREDIT");
    // The running balance stays debit-positive; `sign` is applied only when a figure is written
    // out. Example: opening 100, then debit 50 gives 150 and credit 30 gives 120; with sign -1 the
    // lines show -150 and -120.
    balance += debit - credit;
    // Only the written copy is rounded; `balance` keeps the unrounded sum, so rounding does not
    // build up from line to line.
    row["BALANCE"] = round_money(sign * balance);
    total_debit += debit;
    total_credit += credit;
    lines.push_back(std::move(row));
  }

  std::optional<std::string> note;
  // Example: 5000 lines listed out of 7200 movements gives "Only the first 5000 of 7200 movements
  // are listed; ...". The per-line balances still come from the listed lines only.
  if (whole_period) {
    total_debit = whole_period->debit;
    total_credit = whole_period->credit;
    // The opening is added back because the period totals cover only movements within the range.
    balance = opening + whole_period->debit - whole_period->credit;
    const std::string all = std::to_string(whole_period->movements);
    note = "Only the first " + std::to_string(lines.size()) + " of " + all +
           " movements are listed; total_debit, total_credit and closing_balance cover all " + all +
           ".";
  }

  Json ledger = Json::object();
  ledger["code"] = std::move(head.code);
  ledger["name"] = std::move(head.name);
  ledger["date_from"] = head.date_from ? Json(std::move(*head.date_from)) : Json(nullptr);
  ledger["date_to"] = std::move(head.date_to);
  ledger["opening_balance"] = round_money(sign * opening);
  ledger["total_debit"] = round_money(total_debit);
  ledger["total_credit"] = round_money(total_credit);
  ledger["closing_balance"] = round_money(sign * balance);
  ledger["truncated"] = movements.truncated;
  if (note) ledger["note"] = std::move(*note);
  ledger["lines"] = std::move(lines);
  return ledger;
}

}  // namespace tallyra
