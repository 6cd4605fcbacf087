/*
 * Builds the ledger SELECTs by joining pre-quoted literals from a LedgerQuery. Every query except
 * the name lookup reads the code's uncancelled GL_TRANS rows. The movements and the period totals
 * share range_clause, so they cover the same rows. The opening takes the rows strictly before the
 * start date, so no row is counted both in it and in the movements.
 */
#include "tools/ledger_sql.h"

namespace tallyra {
namespace {

// Both ends are inclusive: a start date splits the history into the opening balance (before it)
// and the listed movements (from it on).
std::string range_clause(const LedgerQuery& query) {
  // Example: from '2024-01-01' and to '2024-12-31' give "AND POSTDATE BETWEEN DATE '2024-01-01'
  // AND DATE '2024-12-31'".
  if (query.from) return "AND POSTDATE BETWEEN DATE " + *query.from + " AND DATE " + query.to;
  return "AND POSTDATE <= DATE " + query.to;
}

}  // namespace

std::string ledger_opening_sql(const LedgerQuery& query) {
  // COALESCE gives 0 when nothing was posted earlier, so the one row always carries a BAL.
  return "SELECT COALESCE(SUM(LOCALDR - LOCALCR), 0) AS BAL FROM GL_TRANS WHERE CANCELLED = "
         "FALSE AND CODE = " +
         query.code + " AND POSTDATE < DATE " + query.from.value_or("");
}

std::string ledger_movements_sql(const LedgerQuery& query) {
  // DOCKEY breaks ties within a day, giving a fixed order that the running balances and the cut at
  // the row limit rely on.
  return "SELECT POSTDATE, REF1 AS DOCNO, FROMDOCTYPE AS DOCTYPE, JOURNAL, DESCRIPTION, LOCALDR "
         "AS DEBIT, LOCALCR AS CREDIT FROM GL_TRANS WHERE CANCELLED = FALSE AND CODE = " +
         query.code + " " + range_clause(query) + " ORDER BY POSTDATE, DOCKEY";
}

std::string ledger_name_sql(const LedgerQuery& query) {
  const std::string& code = query.code;
  return "SELECT FIRST 1 DESCRIPTION AS NAME FROM GL_ACC WHERE CODE = " + code +
         " UNION ALL SELECT FIRST 1 COMPANYNAME FROM AR_CUSTOMER WHERE CODE = " + code +
         " UNION ALL SELECT FIRST 1 COMPANYNAME FROM AP_SUPPLIER WHERE CODE = " + code;
}

std::string ledger_period_totals_sql(const LedgerQuery& query) {
  // COALESCE keeps DEBIT and CREDIT at 0 instead of null when the range has no movements, while
  // COUNT(*) is then 0.
  return "SELECT COALESCE(SUM(LOCALDR), 0) AS DEBIT, COALESCE(SUM(LOCALCR), 0) AS CREDIT, "
         "COUNT(*) AS MOVEMENTS FROM GL_TRANS WHERE CANCELLED = FALSE AND CODE = " +
         query.code + " " + range_clause(query);
}

}  // namespace tallyra
