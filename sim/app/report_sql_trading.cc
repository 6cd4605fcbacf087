// The trading reports: order lines not yet delivered or received, the sales documents of a
// period, and the value of the stock held.
#include <string>

#include "sim/app/report_definitions.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {
namespace {

// The quantity of an order line that later documents took over (delivered, invoiced, received or
// closed), from the live documents that name the line as their source.
std::string done_quantity_sql(bool sales) {
  // Each name here is a table prefix: the detail table is the prefix plus "DTL" and the header
  // table is the prefix itself, so each entry adds one branch to the union built by `add`.
  const char* const sales_tables[] = {"SL_DO", "SL_IV", "SL_CS", "SL_CC"};
  const char* const purchase_tables[] = {"PH_GR", "PH_PI", "PH_CP"};
  const std::string from_type = sales ? "SO" : "PO";
  std::string sql;
  // Adds one branch of detail lines whose header is not cancelled and whose FROMDOCTYPE is the
  // order type (SO or PO). The separator goes only between branches, so the first branch has no
  // leading UNION ALL.
  auto add = [&](const char* table) {
    if (!sql.empty()) sql += " UNION ALL ";
    sql += std::string("SELECT d.FROMDTLKEY, d.QTY FROM ") + table + "DTL d JOIN " + table +
           " h ON h.DOCKEY = d.DOCKEY WHERE h.CANCELLED = FALSE AND d.FROMDOCTYPE = '" + from_type +
           "'";
  };
  if (sales) {
    for (const char* table : sales_tables) add(table);
  } else {
    for (const char* table : purchase_tables) add(table);
  }
  // Summed per source line so the LEFT JOIN below matches at most one row per order line; a line
  // delivered as 3 and then 4 gives one row of 7.
  return "SELECT m.FROMDTLKEY, SUM(m.QTY) AS QTY FROM (" + sql + ") m GROUP BY m.FROMDTLKEY";
}

}  // namespace

// Order lines within the date range, each joined to the quantity later documents took over.
// COALESCE counts lines no document names as 0 done: QTY 10 with 7 done gives OUTSTANDING_QTY 3,
// and at a unit price of 2.50 OUTSTANDING_AMOUNT 7.50.
Result<std::string> outstanding_orders_sql(const ReportValues& values, bool sales) {
  const std::string table = sales ? "SL_SO" : "PH_PO";
  const std::string party = sales ? "CustomerFilter" : "SupplierFilter";
  const std::string all = sales ? "AllCustomer" : "AllSupplier";
  std::string conditions =
      "o.DOCDATE BETWEEN " + values.date("DateFrom") + " AND " + values.date("DateTo");
  // Cancelled orders are left out unless allowCancelled is set.
  if (!values.flag("allowCancelled")) conditions += " AND o.CANCELLED = FALSE";
  const std::string code = values.text(party);
  // The party filter applies only when its "all" flag is off and a code is given; sql_text quotes
  // the code.
  if (!values.flag(all) && !code.empty()) conditions += " AND o.CODE = " + sql_text(code);
  const std::string remaining = "l.QTY - COALESCE(k.QTY, 0)";
  // Keeps only lines with a positive remainder, which also drops lines where more was taken over
  // than ordered.
  if (values.flag("PrintOutstandingItem")) conditions += " AND " + remaining + " > 0";
  return "SELECT o.DOCNO, o.DOCDATE, o.CODE, o.COMPANYNAME, l.SEQ, l.ITEMCODE, l.DESCRIPTION, "
         "l.UOM, l.QTY, COALESCE(k.QTY, 0) AS " +
         std::string(sales ? "DELIVERED_QTY" : "RECEIVED_QTY") + ", " + remaining +
         " AS OUTSTANDING_QTY, CAST((" + remaining +
         ") * l.UNITPRICE AS NUMERIC(18, 2)) AS OUTSTANDING_AMOUNT FROM " + table + "DTL l JOIN " +
         table + " o ON o.DOCKEY = l.DOCKEY LEFT JOIN (" + done_quantity_sql(sales) +
         ") k ON k.FROMDTLKEY = l.DTLKEY WHERE " + conditions +
         " ORDER BY o.DOCDATE, o.DOCNO, l.SEQ";
}

Result<std::string> sales_document_analysis_sql(const ReportValues& values) {
  const std::string range =
      "h.DOCDATE BETWEEN " + values.date("DateFrom") + " AND " + values.date("DateTo");
  const std::string type = values.text("DocumentType");
  const std::string agent = values.text("AgentFilter");
  std::string sql;
  // One branch per document kind; an empty DocumentType takes all four, and any other value keeps
  // only its own branch.
  for (const char* kind : {"IV", "CS", "DN", "CN"}) {
    if (!type.empty() && type != kind) continue;
    if (!sql.empty()) sql += " UNION ALL ";
    sql += std::string("SELECT '") + kind +
           "' AS DOCTYPE, h.DOCNO, h.DOCDATE, h.CODE, h.COMPANYNAME, h.AGENT, h.DOCAMT, "
           "h.LOCALDOCAMT FROM SL_" +
           kind + " h WHERE h.CANCELLED = FALSE AND " + range;
    // The agent condition is added inside each branch, because each branch has its own WHERE.
    if (!values.flag("AllAgent") && !agent.empty()) sql += " AND h.AGENT = " + sql_text(agent);
  }
  // A DocumentType other than empty, IV, CS, DN or CN matches no branch and leaves the SQL empty.
  if (sql.empty()) return ToolError::input("Document type must be IV, CS, DN or CN.");
  return "SELECT * FROM (" + sql + ") a ORDER BY a.DOCDATE, a.DOCTYPE, a.DOCNO";
}

Result<std::string> stock_value_sql(const ReportValues& values) {
  // Only stock-controlled items are listed. Their value is BALSQTY times REFCOST, cast to two
  // decimal places.
  std::string conditions = "i.STOCKCONTROL = TRUE";
  const std::string group = values.text("GroupFilter");
  if (!values.flag("AllGroup") && !group.empty()) {
    conditions += " AND i.STOCKGROUP = " + sql_text(group);
  }
  // The quantity held is the item's balance as kept now; the end date only names the report.
  return "SELECT i.CODE AS ITEMCODE, i.DESCRIPTION, i.STOCKGROUP, i.SUOM AS UOM, i.BALSQTY AS "
         "QTY, CAST(i.BALSQTY * i.REFCOST AS NUMERIC(18, 2)) AS STOCKVALUE FROM "
         "ST_ITEM i WHERE " +
         conditions + " ORDER BY i.CODE";
}

}  // namespace tallyra::sim
