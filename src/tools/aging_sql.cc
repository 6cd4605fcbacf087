#include "tools/aging_sql.h"

#include "tools/mixed_currencies.h"
#include "tools/open_amounts.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

struct AgingTables {
  std::string_view invoices;
  std::string_view invoice_type;
  std::string_view debit_notes;
  std::string_view debit_note_type;
  std::string_view parties;
};

AgingTables tables_of(Party party) {
  if (party == Party::kSupplier) return {"AP_PI", "PI", "AP_SD", "SD", "AP_SUPPLIER"};
  return {"AR_IV", "IV", "AR_DN", "DN", "AR_CUSTOMER"};
}

std::string documents_of(Party party, std::string_view table, std::string_view doc_type,
                         const std::string& day, const std::string& code_filter,
                         OpenAmounts amounts) {
  const std::string open = open_amount_sql("d", amounts);
  std::string sql = "SELECT d.CODE, d.DUEDATE, " + open + " AS OUTSTANDING, " +
                    document_currency_sql("d.CURRENCYCODE") + " AS CURRENCYCODE FROM ";
  sql += table;
  sql += " d";
  sql += later_knock_offs_join(party, doc_type, "d", day, amounts);
  sql += " WHERE d.CANCELLED = FALSE AND d.DOCDATE <= DATE ";
  sql += day;
  sql += " AND " + open + " <> 0";
  sql += code_filter;
  return sql;
}

// The five bucket sums and TOTAL, each "SUM(...) AS <key>", joined with ", ".
std::string bucket_columns(const std::string& day) {
  const std::string days_past_due = "DATEDIFF(DAY FROM x.DUEDATE TO DATE " + day + ")";
  return "SUM(IIF(x.DUEDATE >= DATE " + day + ", x.OUTSTANDING, 0)) AS CURRENT_NOT_DUE, SUM(IIF(" +
         days_past_due + " BETWEEN 1 AND 30, x.OUTSTANDING, 0)) AS DAYS_1_30, SUM(IIF(" +
         days_past_due + " BETWEEN 31 AND 60, x.OUTSTANDING, 0)) AS DAYS_31_60, SUM(IIF(" +
         days_past_due + " BETWEEN 61 AND 90, x.OUTSTANDING, 0)) AS DAYS_61_90, SUM(IIF(" +
         days_past_due + " > 90, x.OUTSTANDING, 0)) AS OVER_90, SUM(x.OUTSTANDING) AS TOTAL";
}

}  // namespace

std::string aging_documents_sql(Party party, std::string_view as_at, std::string_view code,
                                OpenAmounts amounts) {
  const AgingTables tables = tables_of(party);
  const std::string day = quote_sql(as_at);
  const std::string code_filter = code.empty() ? "" : " AND d.CODE = " + quote_sql(code);
  return documents_of(party, tables.invoices, tables.invoice_type, day, code_filter, amounts) +
         " UNION ALL " +
         documents_of(party, tables.debit_notes, tables.debit_note_type, day, code_filter, amounts);
}

std::string aging_sql(Party party, std::string_view as_at, std::string_view code,
                      OpenAmounts amounts) {
  const std::string day = quote_sql(as_at);
  return "SELECT x.CODE, MAX(p.COMPANYNAME) AS COMPANYNAME, " + bucket_columns(day) +
         ", MIN(x.CURRENCYCODE) AS CURRENCY_MIN, MAX(x.CURRENCYCODE) AS CURRENCY_MAX, "
         "COUNT(DISTINCT x.CURRENCYCODE) AS CURRENCY_COUNT FROM (" +
         aging_documents_sql(party, as_at, code, amounts) + ") x LEFT JOIN " +
         std::string(tables_of(party).parties) +
         " p ON p.CODE = x.CODE GROUP BY x.CODE ORDER BY 8 DESC";
}

std::string aging_totals_sql(Party party, std::string_view as_at, std::string_view code,
                             OpenAmounts amounts) {
  return "SELECT x.CURRENCYCODE, " + bucket_columns(quote_sql(as_at)) + " FROM (" +
         aging_documents_sql(party, as_at, code, amounts) + ") x GROUP BY x.CURRENCYCODE";
}

}  // namespace tallyra
