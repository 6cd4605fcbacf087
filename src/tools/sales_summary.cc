/*
 * Summarises the invoiced sales of a period. sales_summary reads and checks both dates,
 * sales_summary_sql picks one of three grouped SELECTs, and run_select runs it on the COM worker
 * with the caller's row cap. shape_sales_summary then adds a rounded total of the AMOUNT column.
 * The customer and month groupings read AR_IV; the item grouping reads SL_IVDTL lines joined to
 * their SL_IV headers.
 */
#include "tools/sales_summary.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Invoiced totals for a date range (excluding cancelled), grouped by customer, month or item. "
    "Customer/month use AR_IV, which holds every customer invoice (tax-inclusive, home currency, "
    "before credit notes). Item uses SL_IVDTL lines (before tax), so it only covers invoices "
    "entered in the Sales module. For revenue as booked in the accounts use profit_and_loss.";

}  // namespace

std::string sales_summary_sql(GroupBy group_by, const std::string& date_from,
                              const std::string& date_to) {
  // One filter serves all three queries because each aliases its invoice header as iv; the quoted
  // dates are inclusive at both ends.
  const std::string condition = "iv.CANCELLED = FALSE AND iv.DOCDATE BETWEEN DATE " +
                                quote_sql(date_from) + " AND DATE " + quote_sql(date_to);
  switch (group_by) {
    case GroupBy::kMonth:
      // GROUP BY 1, 2 and ORDER BY 1, 2 refer to the year and month columns by position, so months
      // come out in calendar order across years.
      return "SELECT EXTRACT(YEAR FROM iv.DOCDATE) AS YR, EXTRACT(MONTH FROM iv.DOCDATE) AS MTH, "
             "COUNT(*) AS INVOICES, SUM(iv.LOCALDOCAMT) AS AMOUNT FROM AR_IV iv WHERE " +
             condition + " GROUP BY 1, 2 ORDER BY 1, 2";
    case GroupBy::kItem:
      // MAX(DESCRIPTION) gives one description per item code even when lines differ; ORDER BY 4
      // sorts by AMOUNT, largest first.
      return "SELECT d.ITEMCODE, MAX(d.DESCRIPTION) AS DESCRIPTION, SUM(d.SQTY) AS QTY, "
             "SUM(d.LOCALAMOUNT) AS AMOUNT FROM SL_IVDTL d JOIN SL_IV iv ON iv.DOCKEY = d.DOCKEY "
             "WHERE " +
             condition + " GROUP BY d.ITEMCODE ORDER BY 4 DESC";
    // kCustomer falls through to the query after the switch, which also gives every path a return.
    case GroupBy::kCustomer:
      break;
  }
  // The LEFT JOIN keeps invoices whose code has no AR_CUSTOMER row; their COMPANYNAME is null.
  return "SELECT iv.CODE, MAX(c.COMPANYNAME) AS COMPANYNAME, COUNT(*) AS INVOICES, "
         "SUM(iv.LOCALDOCAMT) AS AMOUNT FROM AR_IV iv LEFT JOIN AR_CUSTOMER c ON c.CODE = iv.CODE "
         "WHERE " +
         condition + " GROUP BY iv.CODE ORDER BY 4 DESC";
}

Json shape_sales_summary(QueryResult result) {
  double sum = 0;
  // The total covers only the returned rows, so when max_rows cuts the list it sums the rows shown
  // rather than the whole period.
  for (const Json& row : result.rows) sum += number_field(row, "AMOUNT");
  Json shaped = query_result_to_json(std::move(result));
  shaped["total_amount"] = round_money(sum);
  return shaped;
}

ToolFuture sales_summary(SalesSummaryParams params, const McpServer& server) {
  Result<std::string> date_from = parse_required_date(params.date_from, "date_from");
  if (!date_from.ok()) co_return error_result(std::move(date_from).error());
  Result<std::string> date_to = parse_required_date(params.date_to, "date_to");
  if (!date_to.ok()) co_return error_result(std::move(date_to).error());

  std::string sql = sales_summary_sql(params.group_by, *date_from, *date_to);
  Result<QueryResult> rows =
      co_await run_select(server.com_worker(), std::move(sql), params.max_rows);
  if (!rows.ok()) co_return error_result(std::move(rows).error());
  co_return json_result(shape_sales_summary(std::move(rows).value()));
}

DeclaredTool sales_summary_tool() {
  return declare_tool<SalesSummaryParams>({.name = "sales_summary",
                                           .description = kDescription,
                                           .annotations = read_only_annotations(),
                                           .permission = Permission::kRead},
                                          sales_summary);
}

}  // namespace tallyra
