#include "tools/aging.h"

#include <optional>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "text/unicode.h"
#include "tools/aging_sql.h"

// GCC 12 pairs the coroutine frame's own operator delete of aging_report with the global operator
// new and calls it a mismatch; the frame's operator new and delete are Asio's matching pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Aging of unpaid invoices and debit notes for customers (money owed to you) or suppliers "
    "(money you owe), in buckets by days past due: current, 1-30, 31-60, 61-90, over 90.";

}  // namespace

std::string aging_code(std::string_view code) { return text::to_upper(text::trim(code)); }

Json aging_totals_of(const std::vector<Json>& rows) {
  Json totals = Json::object();
  for (std::string_view key : kAgingAmountKeys) {
    double sum = 0;
    for (const Json& row : rows) sum += number_field(row, key);
    totals[std::string(key)] = round_money(sum);
  }
  return totals;
}

AgingCurrencies take_aging_currencies(std::vector<Json>& rows) {
  AgingCurrencies found;
  for (Json& row : rows) {
    if (!row.is_object()) continue;
    for (std::string_view key : {kAgingCurrencyKeys[0], kAgingCurrencyKeys[1]}) {
      if (auto it = row.find(std::string(key)); it != row.end()) {
        found.codes.insert(document_currency(*it));
      }
    }
    if (number_field(row, kAgingCurrencyKeys[2]) > 2) found.complete = false;
    for (std::string_view key : kAgingCurrencyKeys) row.erase(std::string(key));
  }
  return found;
}

Json aging_result(const std::string& as_at, Party party, Json totals, QueryResult rows,
                  const std::string& note) {
  Json result = Json::object();
  result["as_at"] = as_at;
  result["party"] = party_word(party);
  result["totals"] = std::move(totals);
  result["rows"] = std::move(rows.rows);
  if (rows.truncated) result["truncated"] = true;
  if (!note.empty()) result["note"] = note;
  return result;
}

asio::awaitable<Result<Json>> aging_report(const ComWorker& worker, AgingParams params,
                                           std::uint64_t row_limit) {
  Result<std::optional<std::string>> date = parse_optional_date(params.as_at, "as_at");
  if (!date.ok()) co_return Result<Json>(std::move(date).error());
  const std::string as_at = date->has_value() ? **date : today_text();
  const std::string code = aging_code(params.code);

  // The amounts open on the day asked; when the knock-offs cannot be read, those open today,
  // and the answer says so for a day in the past.
  // (Statements are named before they are awaited: GCC destroys some temporaries of a co_await
  // expression twice.)
  OpenAmounts amounts = OpenAmounts::kOnTheDay;
  std::string rows_query = aging_sql(params.party, as_at, code, amounts);
  Result<QueryResult> rows = co_await run_select(worker, std::move(rows_query), row_limit);
  if (!rows.ok()) {
    amounts = OpenAmounts::kAsStoredToday;
    std::string stored_query = aging_sql(params.party, as_at, code, amounts);
    rows = co_await run_select(worker, std::move(stored_query), row_limit);
    if (!rows.ok()) co_return Result<Json>(std::move(rows).error());
  }
  const std::string open_note =
      amounts == OpenAmounts::kAsStoredToday && as_at < today_text() ? open_today_note(as_at) : "";
  AgingCurrencies currencies = take_aging_currencies(rows->rows);

  // Rows cut at the limit must not cut the totals: they are then summed over every party, one
  // row per currency, which also names every currency when a party's rows could not.
  Json totals;
  if (rows->truncated || !currencies.complete) {
    std::string totals_query = aging_totals_sql(params.party, as_at, code, amounts);
    Result<QueryResult> all =
        co_await run_select(worker, std::move(totals_query), kAgingCurrencyRowLimit);
    if (!all.ok()) co_return Result<Json>(std::move(all).error());
    totals = aging_totals_of(all->rows);
    currencies.codes.clear();
    for (const Json& row : all->rows) {
      auto it = row.find("CURRENCYCODE");
      currencies.codes.insert(document_currency(it == row.end() ? Json() : *it));
    }
  } else {
    totals = aging_totals_of(rows->rows);
  }
  const std::string note = join_notes(open_note, mixed_currencies_note(currencies.codes));
  co_return Result<Json>(
      aging_result(as_at, params.party, std::move(totals), std::move(*rows), note));
}

asio::awaitable<Result<Json>> aging_totals(const ComWorker& worker, Party party, std::string as_at,
                                           std::string code) {
  AgingParams params{party, std::move(as_at), std::move(code)};
  Result<Json> report = co_await aging_report(worker, std::move(params));
  if (!report.ok()) co_return report;
  co_return Result<Json>(std::move(report->at("totals")));
}

ToolFuture aging(AgingParams params, const McpServer& server) {
  Result<Json> report = co_await aging_report(server.com_worker(), std::move(params));
  if (!report.ok()) co_return error_result(std::move(report).error());
  co_return json_result(std::move(report).value());
}

DeclaredTool aging_tool() {
  return declare_tool<AgingParams>({.name = "aging",
                                    .description = kDescription,
                                    .annotations = read_only_annotations(),
                                    .permission = Permission::kRead},
                                   aging);
}

}  // namespace tallyra
