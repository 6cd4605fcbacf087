// The reports on customers and suppliers: their balances from the ledger, and the customer
// invoices still open at a date with the days they are overdue.
#include <string>

#include "sim/app/report_definitions.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {

Result<std::string> party_balance_sql(const ReportValues& values, bool customers) {
  const std::string from = values.date("DateFrom");
  const std::string to = values.date("DateTo");
  // A customer's balance is what it owes (debit); a supplier's what is owed to it (credit).
  const std::string net = customers ? "t.LOCALDR - t.LOCALCR" : "t.LOCALCR - t.LOCALDR";
  std::string where;
  auto add = [&where](const std::string& condition) {
    where += (where.empty() ? " WHERE " : " AND ") + condition;
  };
  if (const std::string area = values.text("AreaFilter"); !area.empty()) {
    add("p.AREA = " + sql_text(area));
  }
  if (customers) {
    if (const std::string agent = values.text("AgentFilter"); !agent.empty()) {
      add("p.AGENT = " + sql_text(agent));
    }
  }
  std::string sql =
      "SELECT p.CODE, p.COMPANYNAME, COALESCE(SUM(CASE WHEN t.POSTDATE < " + from + " THEN " + net +
      " ELSE 0 END), 0) AS BF, COALESCE(SUM(CASE WHEN t.POSTDATE >= " + from +
      " THEN t.LOCALDR ELSE 0 END), 0) AS DEBIT, COALESCE(SUM(CASE WHEN t.POSTDATE >= " + from +
      " THEN t.LOCALCR ELSE 0 END), 0) AS CREDIT, COALESCE(SUM(" + net + "), 0) AS BALANCE FROM " +
      (customers ? "AR_CUSTOMER" : "AP_SUPPLIER") +
      " p LEFT JOIN GL_TRANS t ON t.CODE = p.CODE AND t.CANCELLED = FALSE AND t.POSTDATE <= " + to +
      where + " GROUP BY p.CODE, p.COMPANYNAME";
  // Without "all", parties that have no ledger line up to the end date are left out.
  if (!values.flag(customers ? "AllCustomer" : "AllSupplier")) sql += " HAVING COUNT(t.CODE) > 0";
  return sql + " ORDER BY p.CODE";
}

Result<std::string> customer_due_documents_sql(const ReportValues& values) {
  const std::string as_at = values.date("FromDate");
  std::string conditions =
      "iv.CANCELLED = FALSE AND iv.DOCAMT - iv.PAYMENTAMT <> 0 AND "
      "iv.DOCDATE <= " +
      as_at;
  const std::string customer = values.text("CustomerFilter");
  if (!values.flag("AllCustomer") && !customer.empty()) {
    conditions += " AND iv.CODE = " + sql_text(customer);
  }
  if (values.flag("OverdueOnly")) conditions += " AND iv.DUEDATE < " + as_at;
  return "SELECT iv.DOCNO, iv.DOCDATE, iv.DUEDATE, iv.CODE, c.COMPANYNAME, iv.CURRENCYCODE, "
         "iv.DOCAMT, iv.PAYMENTAMT, iv.DOCAMT - iv.PAYMENTAMT AS OUTSTANDING, DATEDIFF(DAY FROM "
         "iv.DUEDATE TO " +
         as_at +
         ") AS DAYS_OVERDUE FROM AR_IV iv LEFT JOIN AR_CUSTOMER c ON c.CODE = iv.CODE "
         "WHERE " +
         conditions + " ORDER BY iv.DUEDATE, iv.DOCNO";
}

}  // namespace tallyra::sim
