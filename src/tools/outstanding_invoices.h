// outstanding_invoices: the customer invoices (AR_IV) not fully paid, with how many days each is
// past its due date and the total still outstanding; for every customer or one, optionally only
// the overdue ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/json.h"
#include "params/params.h"
#include "server/tool_declaration.h"
#include "tallyr/select.h"
#include "tools/open_amounts.h"

namespace tallyra {

struct OutstandingParams {
  std::string customer_code;  // empty: every customer
  std::string as_of;          // YYYY-MM-DD; empty: today
  bool overdue_only = false;
  std::uint64_t max_rows = 200;
};

inline auto declare(params::Type<OutstandingParams>) {
  using P = OutstandingParams;
  return params::record<P>(
      "OutstandingParams",
      params::with_default("customer_code", &P::customer_code)
          .describe("Only this customer code (optional)."),
      params::with_default("as_of", &P::as_of)
          .describe("YYYY-MM-DD; defaults to today. Drives the overdue calculation."),
      params::with_default("overdue_only", &P::overdue_only),
      params::with_default("max_rows", &P::max_rows));
}

// The SELECT: invoices not cancelled, dated on or before `as_of` (YYYY-MM-DD, already checked),
// with an amount outstanding on that day (PAYMENTAMT is what was paid by then; with
// kAsStoredToday, both as the invoices stand now); only `customer_code` when it is not empty
// (compared as given: the caller trims and upper-cases it); with `overdue_only`, only those due
// before `as_of`. Columns DOCNO, DOCDATE, DUEDATE, CODE, COMPANYNAME, CURRENCYCODE, DOCAMT,
// PAYMENTAMT, OUTSTANDING, DAYS_OVERDUE; ordered by due date, then number.
std::string outstanding_invoices_sql(std::string_view as_of, std::string_view customer_code,
                                     bool overdue_only,
                                     OpenAmounts amounts = OpenAmounts::kOnTheDay);

// The answer: the query result's {columns, rows, row_count, truncated}, then total_outstanding
// (OUTSTANDING summed over the returned rows, rounded to cents) and as_of, then "note" only when
// there is one: `note`, followed by mixed_currencies_note when the returned rows are in more than
// one currency (CURRENCYCODE, as document_currency reads it). A note of the query itself (the
// time limit) keeps its place, with these added after it.
Json outstanding_result(QueryResult rows, const std::string& as_of, const std::string& note = "");

// The tool body: the as_of check (its message as an error result, no query), then one SELECT;
// when the knock-offs cannot be read, a second one of the amounts open today, noted for an as_of
// before today.
ToolFuture outstanding_invoices(OutstandingParams params, const McpServer& server);

DeclaredTool outstanding_invoices_tool();

}  // namespace tallyra
