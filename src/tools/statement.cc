/*
 * Builds the statement tool: a party's ledger over a period, signed for that party, checked to
 * belong to that party, then joined with the party's aging totals as at the ledger's end date.
 * statement awaits build_ledger, check_party_code and aging_report in that order on the server's
 * COM worker. The aging has to come last because the ledger settles the date it uses.
 * balance_and_aging_note and the aging's own note are merged into one note. shape_statement then
 * appends aging, party, meaning and note to the ledger object, which becomes the tool's JSON
 * result.
 */
#include "tools/statement.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tools/aging.h"
#include "tools/ledger.h"
#include "tools/party_code.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Statement of account for a customer (what they owe you) or supplier (what you owe them): "
    "balance brought forward, every invoice, note and payment with running balance, the closing "
    "balance, and its aging by days past due.";

// Any party other than kSupplier gets the customer wording, matching the +1 that statement_sign
// gives it.
const char* meaning_of(Party party) {
  return party == Party::kSupplier ? "Positive balances are owed by you to the supplier."
                                   : "Positive balances are owed to you by the customer.";
}

}  // namespace

// The ledger is debit-positive, so -1 flips a supplier's credit balance to read as a positive
// amount the company owes.
double statement_sign(Party party) { return party == Party::kSupplier ? -1.0 : 1.0; }

Json shape_statement(Json ledger, Party party, std::optional<Json> aging, const std::string& note) {
  if (aging) ledger["aging"] = std::move(*aging);
  ledger["party"] = party_word(party);
  ledger["meaning"] = meaning_of(party);
  if (!note.empty()) ledger["note"] = note;
  return ledger;
}

std::string balance_and_aging_note(const Json& ledger, const Json& aging_totals) {
  const auto balance = ledger.find("closing_balance");
  // find is only called on an object; anything else counts as a missing TOTAL and gives no note.
  const auto total = aging_totals.is_object() ? aging_totals.find("TOTAL") : aging_totals.end();
  if (balance == ledger.end() || !balance->is_number() || total == aging_totals.end() ||
      !total->is_number()) {
    return "";
  }
  const double closing = balance->get<double>();
  const double aged = total->get<double>();
  // Half a cent of tolerance: closing 100.00 against TOTAL 100.004 differs by 0.004 and gives no
  // note. Closing 120.50 against 100.00 gives "The closing balance 120.50 and the aging TOTAL
  // 100.00 differ" followed by the explanation.
  if (std::fabs(closing - aged) < 0.005) return "";
  char figures[96];
  std::snprintf(figures, sizeof figures, "The closing balance %.2f and the aging TOTAL %.2f differ",
                closing, aged);
  return std::string(figures) +
         ": the aging counts only the invoices and debit notes still open on date_to, each in "
         "its own currency, while the balance is the ledger's, in the company's currency, and "
         "also holds payments and credit notes not applied to an invoice, and journal entries.";
}

ToolFuture statement(StatementParams params, const McpServer& server) {
  const ComWorker& worker = server.com_worker();
  // code is copied because params.code is still needed by check_party_code and is later moved into
  // the aging parameters.
  std::string ledger_code = params.code;
  Result<Json> ledger = co_await build_ledger(
      worker, std::move(ledger_code), std::move(params.date_from), std::move(params.date_to),
      kStatementRowLimit, statement_sign(params.party));
  if (!ledger.ok()) co_return error_result(std::move(ledger).error());
  // The ledger takes any account, customer or supplier; a statement only the party asked for.
  Status party = co_await check_party_code(worker, params.party, params.code);
  if (!party.ok()) co_return error_result(std::move(party).error());

  // The aging figures are as at the statement's last day, which the ledger has settled (the
  // given date re-printed, or today).
  std::string as_at;
  // If the ledger has no string date_to, as_at stays empty and aging_report is given an empty
  // date.
  if (auto it = ledger->find("date_to"); it != ledger->end() && it->is_string()) {
    as_at = it->get<std::string>();
  }
  // A named argument: a temporary built inside the co_await expression would be destroyed twice.
  AgingParams aging_params{params.party, std::move(as_at), std::move(params.code)};
  Result<Json> aging = co_await aging_report(worker, std::move(aging_params));
  std::optional<Json> aging_figures;
  std::string note;
  if (aging.ok()) {
    aging_figures = std::move(aging->at("totals"));
    note = balance_and_aging_note(*ledger, *aging_figures);
    if (auto it = aging->find("note"); it != aging->end() && it->is_string()) {
      // The aging's note comes first and the balance note after it, joined by one space; either
      // one alone is used as it is.
      note = note.empty() ? it->get<std::string>() : it->get<std::string>() + " " + note;
    }
  } else {
    // The statement still answers; the failure is logged as the aging tool logs its own.
    log_tool_error(aging.error());
  }
  // aging_figures is empty when the aging failed, so the statement then carries no aging key.
  co_return json_result(
      shape_statement(std::move(ledger).value(), params.party, std::move(aging_figures), note));
}

DeclaredTool statement_tool() {
  return declare_tool<StatementParams>({.name = "statement",
                                        .description = kDescription,
                                        .annotations = read_only_annotations(),
                                        .permission = Permission::kRead},
                                       statement);
}

}  // namespace tallyra
