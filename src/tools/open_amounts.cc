/*
 * Builds the SQL fragments for what a receivable or payable document still had open on a day.
 * knocked_off_after_sql sums each document's knock-offs dated after the day, leaving out those
 * from cancelled payments, credit notes and contras. later_knock_offs_join attaches that sum as
 * alias `l`, and open_amount_sql adds l.LATER back. In kOnTheDay mode a caller must use both
 * fragments, since the expression refers to `l`. Customers and suppliers differ only in table
 * names and document type codes.
 */
#include "tools/open_amounts.h"

namespace tallyra {
namespace {

// The knock-off table, then the three tables whose documents appear as FROMDOCTYPE in it.
struct KnockOffTables {
  std::string_view knock_offs;
  // The documents that knock others off, by FROMDOCTYPE.
  std::string_view payments;
  std::string_view credit_notes;
  std::string_view contras;
};

KnockOffTables tables_of(Party party) {
  // Any party other than kSupplier gets the AR tables.
  if (party == Party::kSupplier) return {"AP_KNOCKOFF", "AP_SP", "AP_SC", "AP_ST"};
  return {"AR_KNOCKOFF", "AR_PM", "AR_CN", "AR_CT"};
}

// Each row is tagged with its type, so a knock-off is excluded only when both its FROMDOCTYPE and
// FROMDOCKEY match the same cancelled document.
std::string cancelled(std::string_view type, std::string_view table) {
  return "SELECT '" + std::string(type) + "' AS DOCTYPE, DOCKEY FROM " + std::string(table) +
         " WHERE CANCELLED = TRUE";
}

}  // namespace

std::string knocked_off_after_sql(Party party, std::string_view doc_type, const std::string& day) {
  const KnockOffTables t = tables_of(party);
  const bool supplier = party == Party::kSupplier;
  // KODATE > day is strict: with day '2026-06-30', a knock-off dated 2026-07-02 is added back, and
  // one dated 2026-06-30 counts as paid by then. The type tags given to `cancelled` must match the
  // FROMDOCTYPE codes stored in the knock-offs.
  return "SELECT k.TODOCKEY, SUM(k.KOAMT) AS LATER FROM " + std::string(t.knock_offs) +
         " k WHERE k.TODOCTYPE = '" + std::string(doc_type) + "' AND k.KODATE > DATE " + day +
         " AND NOT EXISTS (SELECT 1 FROM (" + cancelled(supplier ? "SP" : "PM", t.payments) +
         " UNION ALL " + cancelled(supplier ? "SC" : "CN", t.credit_notes) + " UNION ALL " +
         cancelled(supplier ? "ST" : "CT", t.contras) +
         ") c WHERE c.DOCTYPE = k.FROMDOCTYPE AND c.DOCKEY = k.FROMDOCKEY) GROUP BY k.TODOCKEY";
}

std::string open_amount_sql(std::string_view d, OpenAmounts amounts) {
  const std::string alias(d);
  std::string sql = alias + ".DOCAMT - " + alias + ".PAYMENTAMT";
  // Example: DOCAMT 1000, PAYMENTAMT 1000 and LATER 400 give 400 open on the day. COALESCE covers
  // documents that have no later knock-off, whose LEFT JOIN side is null.
  if (amounts == OpenAmounts::kOnTheDay) sql += " + COALESCE(l.LATER, 0)";
  return sql;
}

std::string later_knock_offs_join(Party party, std::string_view doc_type, std::string_view d,
                                  const std::string& day, OpenAmounts amounts) {
  // No join here, so open_amount_sql must also be given kAsStoredToday, or its reference to `l`
  // has no table.
  if (amounts == OpenAmounts::kAsStoredToday) return "";
  return " LEFT JOIN (" + knocked_off_after_sql(party, doc_type, day) +
         ") l ON l.TODOCKEY = " + std::string(d) + ".DOCKEY";
}

std::string open_today_note(std::string_view as_at) {
  return "Amounts are those open today: the dates of payments and credit notes could not be "
         "read, so what was paid after " +
         std::string(as_at) + " counts as paid.";
}

}  // namespace tallyra
