// The SELECTs behind one code's ledger. Only quoted literals enter them: the code and the dates
// are passed through quote_sql before they get here.
#pragma once

#include <optional>
#include <string>

namespace tallyra {

// The literals a ledger's SELECTs compare with: the code, and the period's first (if any) and
// last posting dates, each already quoted.
struct LedgerQuery {
  std::string code;                 // e.g. '310-000'
  std::optional<std::string> from;  // e.g. '2024-01-01'; none: from the first posting
  std::string to;                   // e.g. '2024-12-31'
};

// The balance before the first day of the period (one row, BAL). Only for a query with `from`.
std::string ledger_opening_sql(const LedgerQuery& query);

// The period's movements in posting order: POSTDATE, DOCNO, DOCTYPE, JOURNAL, DESCRIPTION,
// DEBIT, CREDIT.
std::string ledger_movements_sql(const LedgerQuery& query);

// The code's name: the account's description, then the customer's, then the supplier's company
// name, each as NAME, in this order.
std::string ledger_name_sql(const LedgerQuery& query);

// The sums of the period's debits and credits and the number of its movements (one row: DEBIT,
// CREDIT, MOVEMENTS). Used when the movements were cut at the row limit.
std::string ledger_period_totals_sql(const LedgerQuery& query);

}  // namespace tallyra
