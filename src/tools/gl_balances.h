// gl_balances: trial-balance style figures per code from the posted general-ledger transactions,
// cumulative to a date or the movement of a period.
#pragma once

#include <optional>
#include <string>

#include "common/json.h"
#include "params/params.h"
#include "server/tool_declaration.h"
#include "tallyr/select.h"

namespace tallyra {

struct GlBalancesParams {
  std::string date_to;
  std::string date_from;
  std::string account_type;
  std::string account_code;
};

inline auto declare(params::Type<GlBalancesParams>) {
  using P = GlBalancesParams;
  return params::record<P>(
      "GlBalancesParams",
      params::with_default("date_to", &P::date_to).describe("YYYY-MM-DD, optional."),
      params::with_default("date_from", &P::date_from)
          .describe("YYYY-MM-DD, optional. With it, sums movement in the range instead of the "
                    "cumulative balance."),
      params::with_default("account_type", &P::account_type)
          .describe("GL_ACC.ACCTYPE filter, e.g. SL sales, CO cost of sales, EP expenses, CA "
                    "current assets."),
      params::with_default("account_code", &P::account_code));
}

// The filters of one gl_balances SELECT, the dates already checked and written as YYYY-MM-DD.
struct GlBalancesFilter {
  std::optional<std::string> date_to;
  std::optional<std::string> date_from;
  std::string account_type;  // as the caller gave it; empty: every type
  std::string account_code;  // as the caller gave it; empty: every code
};

// The one SELECT: per code, DESCRIPTION and ACCTYPE of GL_ACC and the sums DEBIT, CREDIT and
// BALANCE of the code's uncancelled GL_TRANS rows within the dates (both inclusive), in code
// order. The type and the code are compared trimmed and upper-cased.
std::string gl_balances_sql(const GlBalancesFilter& filter);

// The query's JSON (columns, rows, row_count, truncated) followed by total_debit and
// total_credit, the sums of DEBIT and CREDIT over the returned rows.
Json shape_gl_balances(QueryResult result);

// The tool body: checks date_to, then date_from (a bad one is a text error result), runs the
// SELECT with the row limit 5000 and answers with shape_gl_balances.
ToolFuture gl_balances(GlBalancesParams params, const McpServer& server);

DeclaredTool gl_balances_tool();

}  // namespace tallyra
