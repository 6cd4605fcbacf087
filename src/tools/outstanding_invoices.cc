/*
 * Implements the outstanding_invoices tool. The tool body checks as_of, normalises the customer
 * code and runs the SELECT from outstanding_invoices_sql with amounts open on the day. If that
 * query fails, it runs a second one with the amounts as stored today. outstanding_result then adds
 * the total, as_of and any notes to the rows. The SQL builds its open amount and join from the
 * open_amounts fragments with alias `iv`, so the expression and the `l` join stay in step.
 */
#include "tools/outstanding_invoices.h"

#include <optional>
#include <utility>
#include <vector>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "text/unicode.h"
#include "tools/mixed_currencies.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Unpaid customer invoices (AR_IV) with outstanding amount and days overdue. as_of "
    "(YYYY-MM-DD) defaults to today and drives the overdue calculation.";

}  // namespace

std::string outstanding_invoices_sql(std::string_view as_of, std::string_view customer_code,
                                     bool overdue_only, OpenAmounts amounts) {
  // Quoted once and reused for the date filter, the overdue count and the knock-off join.
  const std::string day = quote_sql(as_of);
  const std::string open = open_amount_sql("iv", amounts);
  // PAYMENTAMT is restated for the day so that DOCAMT - PAYMENTAMT equals OUTSTANDING in each row.
  // Example: DOCAMT 1000, stored PAYMENTAMT 1000 and LATER 400 give PAYMENTAMT 600 and OUTSTANDING
  // 400.
  const std::string paid = amounts == OpenAmounts::kOnTheDay
                               ? "iv.PAYMENTAMT - COALESCE(l.LATER, 0) AS PAYMENTAMT"
                               : "iv.PAYMENTAMT";
  // `<> 0` keeps overpaid invoices with a negative open amount as well as unpaid ones. DOCDATE <=
  // day leaves out invoices issued after as_of.
  std::string conditions =
      "iv.CANCELLED = FALSE AND " + open + " <> 0 AND iv.DOCDATE <= DATE " + day;
  if (!customer_code.empty()) conditions += " AND iv.CODE = " + quote_sql(customer_code);
  // Strictly before: an invoice due on as_of itself is not yet overdue.
  if (overdue_only) conditions += " AND iv.DUEDATE < DATE " + day;
  // DAYS_OVERDUE counts from the due date to as_of, so it is negative for invoices not yet due:
  // due 2024-03-10 with as_of 2024-03-01 gives -9. The LEFT JOIN keeps invoices that have no
  // customer row, with a null COMPANYNAME.
  return "SELECT iv.DOCNO, iv.DOCDATE, iv.DUEDATE, iv.CODE, c.COMPANYNAME, iv.CURRENCYCODE, "
         "iv.DOCAMT, " +
         paid + ", " + open + " AS OUTSTANDING, DATEDIFF(DAY FROM iv.DUEDATE TO DATE " + day +
         ") AS DAYS_OVERDUE FROM AR_IV iv LEFT JOIN AR_CUSTOMER c ON c.CODE = iv.CODE" +
         later_knock_offs_join(Party::kCustomer, "IV", "iv", day, amounts) + " WHERE " +
         conditions + " ORDER BY iv.DUEDATE, iv.DOCNO";
}

Json outstanding_result(QueryResult rows, const std::string& as_of, const std::string& note) {
  double total = 0;
  CurrencySet currencies;
  for (const Json& row : rows.rows) {
    // The total covers only the rows returned, so a result cut at max_rows has a partial total.
    total += number_field(row, "OUTSTANDING");
    // A row without a CURRENCYCODE column adds no currency; a null code counts as the home
    // currency.
    if (auto it = row.find("CURRENCYCODE"); it != row.end()) {
      currencies.insert(document_currency(*it));
    }
  }
  const std::string own_note = join_notes(note, mixed_currencies_note(currencies));
  Json result = query_result_to_json(std::move(rows));
  result["total_outstanding"] = round_money(total);
  result["as_of"] = as_of;
  // Without any note the answer carries no "note" key at all.
  if (own_note.empty()) return result;
  // The query's own note (cut short by the time limit) stays, with this answer's after it.
  if (auto it = result.find("note"); it != result.end() && it->is_string()) {
    *it = join_notes(it->get<std::string>(), own_note);
  } else {
    result["note"] = own_note;
  }
  return result;
}

ToolFuture outstanding_invoices(OutstandingParams params, const McpServer& server) {
  Result<std::optional<std::string>> date = parse_optional_date(params.as_of, "as_of");
  if (!date.ok()) co_return error_result(std::move(date).error());
  const std::string as_of = date->has_value() ? **date : today_text();
  // Trimmed like the ledger's code, so that " c001 " finds C001 instead of an empty list.
  const std::string code = text::to_upper(text::trim(params.customer_code));

  const ComWorker& worker = server.com_worker();
  // The first attempt reads the amounts open on as_of.
  OpenAmounts amounts = OpenAmounts::kOnTheDay;
  std::string query = outstanding_invoices_sql(as_of, code, params.overdue_only, amounts);
  Result<QueryResult> rows = co_await run_select(worker, std::move(query), params.max_rows);
  // Any failure of the first query leads to the retry; if the retry also fails, its error is the
  // one returned.
  if (!rows.ok()) {
    // The knock-offs could not be read: the amounts as the invoices stand today. (Statements are
    // named before they are awaited: GCC destroys some temporaries of a co_await twice.)
    amounts = OpenAmounts::kAsStoredToday;
    std::string stored_query = outstanding_invoices_sql(as_of, code, params.overdue_only, amounts);
    rows = co_await run_select(worker, std::move(stored_query), params.max_rows);
    if (!rows.ok()) co_return error_result(std::move(rows).error());
  }
  // The note is needed only for an earlier day: for today the stored amounts are already those
  // open on as_of. Both are YYYY-MM-DD text, so comparing the text compares the dates.
  const std::string note =
      amounts == OpenAmounts::kAsStoredToday && as_of < today_text() ? open_today_note(as_of) : "";
  co_return json_result(outstanding_result(std::move(rows).value(), as_of, note));
}

DeclaredTool outstanding_invoices_tool() {
  return declare_tool<OutstandingParams>({.name = "outstanding_invoices",
                                          .description = kDescription,
                                          .annotations = read_only_annotations(),
                                          .permission = Permission::kRead},
                                         outstanding_invoices);
}

}  // namespace tallyra
