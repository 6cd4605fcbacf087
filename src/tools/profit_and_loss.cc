/*
 * Builds the income statement of a period from posted GL_TRANS. One SELECT sums net credit per
 * account of the seven statement types, and shape_profit_and_loss turns the rows into signed
 * sections and the three derived figures. When that account list reaches the row limit, a second
 * SELECT sums the same postings per type, so the section totals and figures still cover every
 * account, and the result is marked truncated. Both SELECTs share the WHERE clause from
 * profit_and_loss_condition, so their totals agree.
 */
#include "tools/profit_and_loss.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "tools/account_rows.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Profit and loss for a date range from posted GL_TRANS, by account type and account. Income "
    "is shown as positive, costs as positive; net_profit = income - costs.";

// The account types and the period shared by both statements of the tool.
std::string profit_and_loss_condition(const std::string& date_from, const std::string& date_to) {
  std::string types;
  // The IN list follows PROFIT_AND_LOSS_TYPES, so a type added to the array enters both
  // statements.
  for (const ProfitAndLossType& type : PROFIT_AND_LOSS_TYPES) {
    if (!types.empty()) types += ", ";
    types += quote_sql(type.code);
  }
  // Cancelled transactions are left out, and BETWEEN makes both dates inclusive.
  return "t.CANCELLED = FALSE AND a.ACCTYPE IN (" + types + ") AND t.POSTDATE BETWEEN DATE " +
         quote_sql(date_from) + " AND DATE " + quote_sql(date_to);
}

// The net credit of type `code` in the per-type rows, times `sign`, rounded.
SectionTotal type_total(const std::vector<Json>& type_totals, std::string_view code, int sign) {
  double sum = 0;
  for (const Json& row : type_totals) {
    auto it = row.find("ACCTYPE");
    // Rows with no string ACCTYPE, or with another type, are skipped; several rows of the same
    // type are summed.
    if (it == row.end() || !it->is_string() || it->get_ref<const std::string&>() != code) continue;
    sum += number_field(row, "NET_CREDIT");
  }
  // sign turns net credit into the shown figure: a cost type with NET_CREDIT -250 and sign -1
  // gives 250.
  return money_total(static_cast<double>(sign) * sum);
}

}  // namespace

std::string profit_and_loss_sql(const std::string& date_from, const std::string& date_to) {
  return "SELECT a.ACCTYPE, t.CODE, a.DESCRIPTION, SUM(t.LOCALCR - t.LOCALDR) AS NET_CREDIT "
         "FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE WHERE " +
         profit_and_loss_condition(date_from, date_to) +
         " GROUP BY a.ACCTYPE, t.CODE, a.DESCRIPTION HAVING SUM(t.LOCALCR - t.LOCALDR) <> 0 "
         "ORDER BY t.CODE";
}

std::string profit_and_loss_type_totals_sql(const std::string& date_from,
                                            const std::string& date_to) {
  return "SELECT a.ACCTYPE, SUM(t.LOCALCR - t.LOCALDR) AS NET_CREDIT FROM GL_TRANS t JOIN GL_ACC "
         "a ON a.CODE = t.CODE WHERE " +
         profit_and_loss_condition(date_from, date_to) + " GROUP BY a.ACCTYPE";
}

Json shape_profit_and_loss(const std::string& date_from, const std::string& date_to,
                           const std::vector<Json>& account_rows,
                           const std::vector<Json>* type_totals) {
  std::map<std::string_view, double> totals;
  Json sections = Json::array();
  for (const ProfitAndLossType& type : PROFIT_AND_LOSS_TYPES) {
    std::vector<Json> accounts = profit_and_loss_accounts(account_rows, type.code, type.sign);
    // With per-type rows the total comes from the database and covers accounts beyond the cut
    // list; otherwise it is the sum of the listed accounts.
    const SectionTotal total =
        type_totals ? type_total(*type_totals, type.code, type.sign) : accounts_total(accounts);
    totals[type.code] = total.value;
    // Without type_totals, a section with no accounts is hidden; when the list is cut, a type with
    // a non-zero total but no listed account still shows, with an empty account list.
    const bool shown = !accounts.empty() || (type_totals && total.value != 0);
    if (shown) {
      sections.push_back(section_json(type.code, type.label, total.money, std::move(accounts)));
    }
  }

  // Each value is already signed as shown, so costs are subtracted: SL 1000, SA -50 and CO 600
  // give net sales 950 and gross profit 350; with OI 20, EP 200, EO 0 and TX 30, net profit is
  // 140.
  const SectionTotal net_sales = money_total(totals["SL"] + totals["SA"]);
  const SectionTotal gross_profit = money_total(net_sales.value - totals["CO"]);
  const SectionTotal net_profit =
      money_total(totals["OI"] + gross_profit.value - totals["EP"] - totals["EO"] - totals["TX"]);

  Json result = Json::object();
  result["date_from"] = date_from;
  result["date_to"] = date_to;
  result["net_sales"] = net_sales.money;
  result["gross_profit"] = gross_profit.money;
  result["net_profit"] = net_profit.money;
  result["sections"] = std::move(sections);
  if (type_totals) result["truncated"] = true;
  return result;
}

ToolFuture profit_and_loss_limited(DateRangeParams params, const McpServer& server,
                                   std::uint64_t row_limit) {
  Result<std::string> date_from = parse_required_date(params.date_from, "date_from");
  if (!date_from.ok()) co_return error_result(std::move(date_from).error());
  Result<std::string> date_to = parse_required_date(params.date_to, "date_to");
  if (!date_to.ok()) co_return error_result(std::move(date_to).error());

  std::string sql = profit_and_loss_sql(*date_from, *date_to);
  Result<QueryResult> accounts =
      co_await run_select(server.com_worker(), std::move(sql), row_limit);
  if (!accounts.ok()) co_return error_result(std::move(accounts).error());
  // A list that fit under the limit holds every account, so its own sums give the totals and no
  // second query runs.
  if (!accounts->truncated) {
    co_return json_result(shape_profit_and_loss(*date_from, *date_to, accounts->rows, nullptr));
  }

  // More accounts than one statement lists: the figures must still cover every account, so the
  // database sums the types as well.
  std::string totals_sql = profit_and_loss_type_totals_sql(*date_from, *date_to);
  Result<QueryResult> totals =
      co_await run_select(server.com_worker(), std::move(totals_sql), kProfitAndLossRowLimit);
  if (!totals.ok()) co_return error_result(std::move(totals).error());
  co_return json_result(shape_profit_and_loss(*date_from, *date_to, accounts->rows, &totals->rows));
}

ToolFuture profit_and_loss(DateRangeParams params, const McpServer& server) {
  // The tool itself always reads up to kProfitAndLossRowLimit (5000) account rows.
  return profit_and_loss_limited(std::move(params), server, kProfitAndLossRowLimit);
}

DeclaredTool profit_and_loss_tool() {
  return declare_tool<DateRangeParams>({.name = "profit_and_loss",
                                        .description = kDescription,
                                        .annotations = read_only_annotations(),
                                        .permission = Permission::kRead},
                                       profit_and_loss);
}

}  // namespace tallyra
