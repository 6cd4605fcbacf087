// The ledger reports: the trial balance of the general, debtors or creditors ledger, and the
// general ledger's lines. In the general ledger a party's lines count
// on the control account of its customer or supplier.
#include <string>

#include "sim/app/report_definitions.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {
namespace {

// Every line of the ledger `type` ("G", "S" customers or "C" suppliers) that is not cancelled and
// meets `condition` (on GL_TRANS t), as ACCOUNT, ACCOUNTNAME, DOCKEY, POSTDATE, DOCNO, DOCTYPE,
// JOURNAL, DESCRIPTION, DR, CR; amounts in the home currency unless `local` is false.
Result<std::string> ledger_lines_sql(const std::string& type, bool local,
                                     const std::string& condition) {
  const std::string dr = local ? "t.LOCALDR" : "t.DR";
  const std::string cr = local ? "t.LOCALCR" : "t.CR";
  const std::string common =
      "t.DOCKEY, t.POSTDATE, t.REF1 AS DOCNO, t.FROMDOCTYPE AS DOCTYPE, "
      "t.JOURNAL, t.DESCRIPTION, " +
      dr + " AS DR, " + cr + " AS CR FROM GL_TRANS t ";
  const std::string where = " WHERE t.CANCELLED = FALSE AND " + condition;
  if (type == "G") {
    return "SELECT COALESCE(p.CONTROLACCOUNT, t.CODE) AS ACCOUNT, a.DESCRIPTION AS ACCOUNTNAME, " +
           common + "LEFT JOIN (" + party_accounts_sql() +
           ") p ON p.CODE = t.CODE LEFT JOIN GL_ACC a ON a.CODE = COALESCE(p.CONTROLACCOUNT, "
           "t.CODE)" +
           where;
  }
  if (type == "S" || type == "C") {
    return "SELECT t.CODE AS ACCOUNT, p.NAME AS ACCOUNTNAME, " + common + "JOIN (" +
           party_accounts_sql() + ") p ON p.CODE = t.CODE AND p.SIDE = '" + type + "'" + where;
  }
  return ToolError::input("Ledger type must be G, S or C.");
}

}  // namespace

Result<std::string> trial_balance_sql(const ReportValues& values) {
  const std::string from = values.date("DateFrom");
  const std::string to = values.date("DateTo");
  std::string condition = "t.POSTDATE <= " + to;
  const std::string project = values.text("ProjectFilter");
  if (!values.flag("AllProject") && !project.empty()) {
    condition += " AND t.PROJECT = " + sql_text(project);
  }
  Result<std::string> lines = ledger_lines_sql(values.text("LedgerType"), true, condition);
  if (!lines) return lines;
  const std::string month_start = "DATEADD(1 - EXTRACT(DAY FROM " + to + ") DAY TO " + to + ")";
  const std::string in_range = "l.POSTDATE >= " + from;
  const std::string in_month = in_range + " AND l.POSTDATE >= " + month_start;
  std::string sql =
      "SELECT g.ACCOUNT AS CODE, g.ACCOUNTNAME AS DESCRIPTION, CASE WHEN g.BF > 0 THEN g.BF ELSE "
      "0 END AS BF_DR, CASE WHEN g.BF < 0 THEN -g.BF ELSE 0 END AS BF_CR, g.MTD_DR, g.MTD_CR, "
      "g.YTD_DR, g.YTD_CR, CASE WHEN g.BF + g.YTD_DR - g.YTD_CR > 0 THEN g.BF + g.YTD_DR - "
      "g.YTD_CR ELSE 0 END AS CLOSING_DR, CASE WHEN g.BF + g.YTD_DR - g.YTD_CR < 0 THEN g.YTD_CR - "
      "g.YTD_DR - g.BF ELSE 0 END AS CLOSING_CR FROM (SELECT l.ACCOUNT, MAX(l.ACCOUNTNAME) AS "
      "ACCOUNTNAME, SUM(CASE WHEN l.POSTDATE < " +
      from + " THEN l.DR - l.CR ELSE 0 END) AS BF, SUM(CASE WHEN " + in_month +
      " THEN l.DR ELSE 0 END) AS MTD_DR, SUM(CASE WHEN " + in_month +
      " THEN l.CR ELSE 0 END) AS MTD_CR, SUM(CASE WHEN " + in_range +
      " THEN l.DR ELSE 0 END) AS YTD_DR, SUM(CASE WHEN " + in_range +
      " THEN l.CR ELSE 0 END) AS YTD_CR FROM (" + *lines + ") l GROUP BY l.ACCOUNT) g";
  if (!values.flag("ShowZeroBalance")) {
    sql += " WHERE g.BF <> 0 OR g.YTD_DR <> 0 OR g.YTD_CR <> 0";
  }
  return sql + " ORDER BY g.ACCOUNT";
}

Result<std::string> general_ledger_sql(const ReportValues& values) {
  std::string condition =
      "t.POSTDATE BETWEEN " + values.date("DateFrom") + " AND " + values.date("DateTo");
  const std::string journal = values.text("JournalFilter");
  if (!values.flag("AllJournal") && !journal.empty()) {
    condition += " AND t.JOURNAL = " + sql_text(journal);
  }
  Result<std::string> lines =
      ledger_lines_sql(values.text("AccountType"), values.flag("ShowLocal"), condition);
  if (!lines) return lines;
  std::string sql =
      "SELECT x.ACCOUNT AS CODE, x.ACCOUNTNAME, x.POSTDATE, x.DOCNO, x.DOCTYPE, x.JOURNAL, "
      "x.DESCRIPTION, x.DR AS DEBIT, x.CR AS CREDIT FROM (" +
      *lines + ") x";
  if (const std::string account = values.text("AccountFilter"); !account.empty()) {
    sql += " WHERE x.ACCOUNT = " + sql_text(account);
  }
  return sql + " ORDER BY x.ACCOUNT, x.POSTDATE, x.DOCKEY";
}

}  // namespace tallyra::sim
