// sales_summary: invoiced sales of a period grouped by customer, calendar month or stock item.
#pragma once

#include <cstdint>
#include <string>

#include "common/json.h"
#include "params/params.h"
#include "server/tool_declaration.h"
#include "tallyr/select.h"

namespace tallyra {

// How the summary groups the invoices.
enum class GroupBy { kCustomer, kMonth, kItem };

inline auto declare(params::Type<GroupBy>) {
  return params::enumeration<GroupBy>(
      "GroupBy",
      {{GroupBy::kCustomer, "customer"}, {GroupBy::kMonth, "month"}, {GroupBy::kItem, "item"}});
}

struct SalesSummaryParams {
  std::string date_from;
  std::string date_to;
  GroupBy group_by = GroupBy::kCustomer;  // not listed as the schema's default
  std::uint64_t max_rows = 100;
};

inline auto declare(params::Type<SalesSummaryParams>) {
  using P = SalesSummaryParams;
  return params::record<P>(
      "SalesSummaryParams", params::required("date_from", &P::date_from).describe("YYYY-MM-DD"),
      params::required("date_to", &P::date_to).describe("YYYY-MM-DD"),
      params::optional("group_by", &P::group_by), params::with_default("max_rows", &P::max_rows));
}

// The summary's SELECT for the period (both dates inclusive, YYYY-MM-DD), cancelled invoices left
// out. Customer and month read AR_IV (tax-inclusive, home currency); item reads the Sales-module
// invoice lines of SL_IVDTL (before tax).
std::string sales_summary_sql(GroupBy group_by, const std::string& date_from,
                              const std::string& date_to);

// The query's own JSON followed by "total_amount": round_money of the sum of the rows' AMOUNT.
Json shape_sales_summary(QueryResult result);

// The tool body.
ToolFuture sales_summary(SalesSummaryParams params, const McpServer& server);

DeclaredTool sales_summary_tool();

}  // namespace tallyra
