// Turning the rows of a ledger's SELECTs into the ledger object that account_ledger and statement
// answer with. No database here: the rows come in, the object goes out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "tallyr/select.h"

namespace tallyra {

// What the ledger says about itself before its figures.
struct LedgerHead {
  std::string code;                      // as compared: trimmed and upper-cased
  Json name;                             // text, or null when no name was found
  std::optional<std::string> date_from;  // YYYY-MM-DD; none: from the first posting
  std::string date_to;                   // YYYY-MM-DD
};

// The whole period's figures, read when the movements were cut at the row limit.
struct PeriodTotals {
  double debit = 0;
  double credit = 0;
  std::uint64_t movements = 0;
};

// The code's name from the name SELECT's rows: the last row whose NAME is text wins; null when
// there is none.
Json ledger_name(const std::vector<Json>& rows);

// The balance brought forward: BAL of the first row, 0 without rows.
double ledger_opening(const QueryResult& result);

// DEBIT, CREDIT and MOVEMENTS of the first row of the period-totals SELECT.
PeriodTotals ledger_period_totals(const QueryResult& result);

// The ledger object: code, name, date_from, date_to, opening_balance, total_debit, total_credit,
// closing_balance, truncated, lines. Each line is a movement row with BALANCE appended: the
// running balance from `opening` after that line. Every balance is multiplied by `sign` (+1
// debit-positive, -1 credit-positive); the debit and credit totals are not.
//
// The totals and the closing balance cover the listed lines, unless the movements were cut at the
// row limit: then `whole_period` gives them for every movement of the period, and a `note` placed
// before `lines` says how many lines are listed out of how many.
Json shape_ledger(LedgerHead head, double opening, QueryResult movements, double sign,
                  const std::optional<PeriodTotals>& whole_period = std::nullopt);

}  // namespace tallyra
