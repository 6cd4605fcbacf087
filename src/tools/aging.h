// aging: how much each customer owes the company, or the company owes each supplier, and how long
// it has been due, in buckets of days past due (not yet due, 1-30, 31-60, 61-90, over 90), with
// the totals of each bucket over all parties.
//
// The statement tool attaches the same figures to a statement of account: it calls
// `aging_totals` (below) with the statement's party, its end date and its code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "common/result.h"
#include "params/params.h"
#include "server/tool_declaration.h"
#include "tallyr/com_worker.h"
#include "tallyr/select.h"
#include "tools/mixed_currencies.h"
#include "tools/party.h"

namespace tallyra {

struct AgingParams {
  Party party = Party::kCustomer;
  std::string as_at;  // YYYY-MM-DD; empty: today
  std::string code;   // one party's code; empty: every party
};

inline auto declare(params::Type<AgingParams>) {
  using P = AgingParams;
  return params::record<P>(
      "AgingParams",
      params::required("party", &P::party)
          .describe("customer (money owed to you) or supplier (money you owe)."),
      params::with_default("as_at", &P::as_at).describe("YYYY-MM-DD; defaults to today."),
      params::with_default("code", &P::code)
          .describe("Only this customer/supplier code (optional)."));
}

// The most party rows one aging answer lists.
inline constexpr std::uint64_t kAgingRowLimit = 5000;

// The row limit of the totals query: one row per currency, far fewer than this.
inline constexpr std::uint64_t kAgingCurrencyRowLimit = 5000;

// The code as the aging query compares it: trimmed of white space, as the ledger trims it, so that
// " c001 " is the party C001 and not a party that owes nothing; then upper-cased. A blank code
// means every party.
std::string aging_code(std::string_view code);

// {CURRENT_NOT_DUE, DAYS_1_30, DAYS_31_60, DAYS_61_90, OVER_90, TOTAL}: each key summed over the
// rows (a missing or non-numeric value counts as 0) and rounded to cents; 0.0 without rows.
Json aging_totals_of(const std::vector<Json>& rows);

// The currencies of the documents behind the rows of aging_sql, read from and then removed from
// each row (the keys kAgingCurrencyKeys), so that the rows keep the answer's keys. `complete` is
// false when a party's documents are in more than two currencies: the rows name only the first
// and last of them.
struct AgingCurrencies {
  CurrencySet codes;
  bool complete = true;
};
AgingCurrencies take_aging_currencies(std::vector<Json>& rows);

// The aging answer: {as_at, party, totals, rows}, then "truncated": true only when the rows were
// cut at the row limit (the totals then come from a query over every party), then "note" only
// when `note` is not empty.
Json aging_result(const std::string& as_at, Party party, Json totals, QueryResult rows,
                  const std::string& note = "");

// The aging answer for `params`, built from one SELECT on the COM worker (two when there are more
// parties than `row_limit`, or when a party's documents are in more than two currencies). The
// amounts are those open on as_at: payments and notes knocked off after it do not count. When the
// knock-offs cannot be read the amounts are those open today, and for an as_at before today the
// answer's "note" says so. When the totals add documents in more than one currency, the note
// names them (mixed_currencies_note), after the other note if there is one. Fails with the Message
// "as_at must be a date in YYYY-MM-DD format" before any query runs, or with the ToolError of a
// failed query.
asio::awaitable<Result<Json>> aging_report(const ComWorker& worker, AgingParams params,
                                           std::uint64_t row_limit = kAgingRowLimit);

// For the statement of account: the totals object of `aging_report` alone
// ({CURRENT_NOT_DUE, ..., TOTAL}) for one party as at `as_at`, or its error. The caller decides
// what a failure means for its own answer; a COM error is not logged here.
asio::awaitable<Result<Json>> aging_totals(const ComWorker& worker, Party party, std::string as_at,
                                           std::string code);

// The tool body: `aging_report` as a JSON result, its error as an error result.
ToolFuture aging(AgingParams params, const McpServer& server);

DeclaredTool aging_tool();

}  // namespace tallyra
