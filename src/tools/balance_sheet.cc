#include "tools/balance_sheet.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "tallyr/select.h"
#include "tools/account_rows.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Balance sheet as at a date from posted GL_TRANS: assets, liabilities and equity by account, "
    "with accumulated profit and a check that it balances.";

constexpr std::string_view kGroups[] = {"assets", "liabilities", "equity"};

// The type text of a row, or nothing when it has none or it is not text.
std::optional<std::string_view> row_type(const Json& row) {
  if (!row.is_object()) return std::nullopt;
  auto it = row.find("ACCTYPE");
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

bool is_balance_sheet_type(const Json& row) {
  const std::optional<std::string_view> type = row_type(row);
  if (!type) return false;
  for (const BalanceSheetType& known : BALANCE_SHEET_TYPES) {
    if (known.code == *type) return true;
  }
  return false;
}

// The debit balance of type `code` in the per-type rows, times `sign`, rounded.
SectionTotal type_total(const std::vector<Json>& type_totals, std::string_view code, int sign) {
  double sum = 0;
  for (const Json& row : type_totals) {
    if (row_type(row) == code) sum += number_field(row, "DR_BALANCE");
  }
  return money_total(static_cast<double>(sign) * sum);
}

// Credit-positive: minus the debit balances of every row outside the eleven types.
SectionTotal accumulated_profit(const std::vector<Json>& rows) {
  double sum = 0;
  for (const Json& row : rows) {
    if (!is_balance_sheet_type(row)) sum += number_field(row, "DR_BALANCE");
  }
  return money_total(0.0 - sum);
}

std::size_t group_index(std::string_view group) {
  std::size_t index = 0;
  while (kGroups[index] != group) ++index;
  return index;
}

}  // namespace

std::string balance_sheet_sql(const std::string& as_at) {
  return "SELECT a.ACCTYPE, t.CODE, a.DESCRIPTION, SUM(t.LOCALDR - t.LOCALCR) AS DR_BALANCE "
         "FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE WHERE t.CANCELLED = FALSE AND "
         "t.POSTDATE <= DATE " +
         quote_sql(as_at) +
         " GROUP BY a.ACCTYPE, t.CODE, a.DESCRIPTION HAVING SUM(t.LOCALDR - t.LOCALCR) <> 0 "
         "ORDER BY t.CODE";
}

std::string balance_sheet_type_totals_sql(const std::string& as_at) {
  return "SELECT a.ACCTYPE, SUM(t.LOCALDR - t.LOCALCR) AS DR_BALANCE FROM GL_TRANS t JOIN GL_ACC "
         "a ON a.CODE = t.CODE WHERE t.CANCELLED = FALSE AND t.POSTDATE <= DATE " +
         quote_sql(as_at) + " GROUP BY a.ACCTYPE";
}

Json shape_balance_sheet(const std::string& as_at, const std::vector<Json>& account_rows,
                         const std::vector<Json>* type_totals) {
  double running[3] = {0, 0, 0};
  Json sections[3] = {Json::array(), Json::array(), Json::array()};
  for (const BalanceSheetType& type : BALANCE_SHEET_TYPES) {
    const std::size_t group = group_index(type.group);
    const int sign = group == 0 ? +1 : -1;
    std::vector<Json> accounts = balance_sheet_accounts(account_rows, type.code, sign);
    const SectionTotal total =
        type_totals ? type_total(*type_totals, type.code, sign) : accounts_total(accounts);
    running[group] += total.value;
    const bool shown = !accounts.empty() || (type_totals && total.value != 0);
    if (shown) {
      sections[group].push_back(
          section_json(type.code, type.label, total.money, std::move(accounts)));
    }
  }

  const SectionTotal profit = accumulated_profit(type_totals ? *type_totals : account_rows);
  const SectionTotal assets = money_total(running[0]);
  const SectionTotal liabilities = money_total(running[1]);
  const SectionTotal equity = money_total(running[2] + profit.value);
  const double difference = (assets.value - liabilities.value) - equity.value;
  const bool all_finite =
      assets.money.is_number() && liabilities.money.is_number() && equity.money.is_number();
  const bool balanced = all_finite && std::fabs(difference) < 0.01;

  Json result = Json::object();
  result["as_at"] = as_at;
  result["total_assets"] = assets.money;
  result["total_liabilities"] = liabilities.money;
  result["accumulated_profit"] = profit.money;
  result["total_equity"] = equity.money;
  result["balanced"] = balanced;
  for (std::size_t group = 0; group < 3; ++group) {
    result[std::string(kGroups[group])] =
        sections[group].empty() ? Json(nullptr) : std::move(sections[group]);
  }
  if (type_totals) result["truncated"] = true;
  return result;
}

ToolFuture balance_sheet_limited(AsAtParams params, const McpServer& server,
                                 std::uint64_t row_limit) {
  Result<std::optional<std::string>> parsed = parse_optional_date(params.as_at, "as_at");
  if (!parsed.ok()) co_return error_result(std::move(parsed).error());
  const std::string as_at = parsed->has_value() ? **parsed : today_text();

  std::string sql = balance_sheet_sql(as_at);
  Result<QueryResult> accounts =
      co_await run_select(server.com_worker(), std::move(sql), row_limit);
  if (!accounts.ok()) co_return error_result(std::move(accounts).error());
  if (!accounts->truncated) {
    co_return json_result(shape_balance_sheet(as_at, accounts->rows, nullptr));
  }

  // More accounts than one sheet lists: the totals and the check must still cover every account,
  // so the database sums the types as well.
  std::string totals_sql = balance_sheet_type_totals_sql(as_at);
  Result<QueryResult> totals =
      co_await run_select(server.com_worker(), std::move(totals_sql), kBalanceSheetRowLimit);
  if (!totals.ok()) co_return error_result(std::move(totals).error());
  if (totals->truncated) {
    co_return error_result(
        ToolError::internal("The balance sheet cannot be totalled: too many account types."));
  }
  co_return json_result(shape_balance_sheet(as_at, accounts->rows, &totals->rows));
}

ToolFuture balance_sheet(AsAtParams params, const McpServer& server) {
  return balance_sheet_limited(std::move(params), server, kBalanceSheetRowLimit);
}

DeclaredTool balance_sheet_tool() {
  return declare_tool<AsAtParams>({.name = "balance_sheet",
                                   .description = kDescription,
                                   .annotations = read_only_annotations(),
                                   .permission = Permission::kRead},
                                  balance_sheet);
}

}  // namespace tallyra
