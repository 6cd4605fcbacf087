#include "tools/gl_balances.h"

#include <memory>
#include <utility>
#include <vector>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "tools/ledger_code.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Trial-balance style GL account balances from posted GL_TRANS (home currency). With "
    "date_from, sums movement in the range; without it, gives the cumulative balance to date_to. "
    "account_type filters GL_ACC.ACCTYPE (e.g. SL sales, CO cost of sales, EP expenses, CA "
    "current assets).";

constexpr std::uint64_t kRowLimit = 5000;

}  // namespace

std::string gl_balances_sql(const GlBalancesFilter& filter) {
  std::vector<std::string> conditions = {"t.CANCELLED = FALSE"};
  if (filter.date_to) conditions.push_back("t.POSTDATE <= DATE " + quote_sql(*filter.date_to));
  if (filter.date_from) {
    conditions.push_back("t.POSTDATE >= DATE " + quote_sql(*filter.date_from));
  }
  if (!filter.account_type.empty()) {
    conditions.push_back("a.ACCTYPE = " + quote_sql(compared_code(filter.account_type)));
  }
  if (!filter.account_code.empty()) {
    conditions.push_back("t.CODE = " + quote_sql(compared_code(filter.account_code)));
  }
  std::string where;
  for (const std::string& condition : conditions) {
    if (!where.empty()) where += " AND ";
    where += condition;
  }
  return "SELECT t.CODE, a.DESCRIPTION, a.ACCTYPE, SUM(t.LOCALDR) AS DEBIT, SUM(t.LOCALCR) AS "
         "CREDIT, SUM(t.LOCALDR - t.LOCALCR) AS BALANCE FROM GL_TRANS t LEFT JOIN GL_ACC a ON "
         "a.CODE = t.CODE WHERE " +
         where + " GROUP BY t.CODE, a.DESCRIPTION, a.ACCTYPE ORDER BY t.CODE";
}

Json shape_gl_balances(QueryResult result) {
  double debit = 0;
  double credit = 0;
  for (const Json& row : result.rows) {
    debit += number_field(row, "DEBIT");
    credit += number_field(row, "CREDIT");
  }
  Json json = query_result_to_json(std::move(result));
  json["total_debit"] = round_money(debit);
  json["total_credit"] = round_money(credit);
  return json;
}

ToolFuture gl_balances(GlBalancesParams params, const McpServer& server) {
  Result<std::optional<std::string>> to = parse_optional_date(params.date_to, "date_to");
  if (!to.ok()) co_return error_result(std::move(to).error());
  Result<std::optional<std::string>> from = parse_optional_date(params.date_from, "date_from");
  if (!from.ok()) co_return error_result(std::move(from).error());

  const GlBalancesFilter filter{std::move(*to), std::move(*from), std::move(params.account_type),
                                std::move(params.account_code)};
  std::string sql = gl_balances_sql(filter);
  Result<QueryResult> result = co_await run_select(server.com_worker(), std::move(sql), kRowLimit);
  if (!result.ok()) co_return error_result(std::move(result).error());
  co_return json_result(shape_gl_balances(std::move(result).value()));
}

DeclaredTool gl_balances_tool() {
  return declare_tool<GlBalancesParams>({.name = "gl_balances",
                                         .description = kDescription,
                                         .annotations = read_only_annotations(),
                                         .permission = Permission::kRead},
                                        gl_balances);
}

}  // namespace tallyra
