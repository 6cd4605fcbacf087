// statement: a customer's or supplier's statement of account: their ledger over a period, signed
// so that a positive balance is what the customer owes the company or what the company owes the
// supplier, with the party's aging totals as at the statement's end date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/json.h"
#include "params/params.h"
#include "server/tool_declaration.h"
#include "tools/party.h"

namespace tallyra {

struct StatementParams {
  Party party = Party::kCustomer;
  std::string code;
  std::string date_from;
  std::string date_to;
};

inline auto declare(params::Type<StatementParams>) {
  using P = StatementParams;
  return params::record<P>(
      "StatementParams", params::required("party", &P::party).describe("customer or supplier."),
      params::required("code", &P::code).describe("Customer or supplier code, e.g. 300-A0001."),
      params::with_default("date_from", &P::date_from)
          .describe("YYYY-MM-DD, optional. Earlier movements become the brought-forward balance."),
      params::with_default("date_to", &P::date_to)
          .describe("YYYY-MM-DD, optional; defaults to today."));
}

// The most movement lines a statement lists.
inline constexpr std::uint64_t kStatementRowLimit = 2000;

// The factor of a party's balances: +1 for a customer (debit-positive), -1 for a supplier.
double statement_sign(Party party);

// The ledger object with, appended after its own keys: `aging` (the aging totals, only when they
// could be made), `party` ("customer" or "supplier"), `meaning` (what a positive balance
// means), and `note` only when `note` is not empty.
Json shape_statement(Json ledger, Party party, std::optional<Json> aging,
                     const std::string& note = "");

// Why the ledger's closing_balance and the aging TOTAL of the same statement differ, or "" when
// they agree to the cent (or either is missing). The aging counts only the invoices and debit
// notes open on the day, each in its own currency; the balance is the ledger's, in the company's
// currency, with unapplied payments and credit notes and journal entries as well.
std::string balance_and_aging_note(const Json& ledger, const Json& aging_totals);

// The tool body: build_ledger with the party's sign and the row limit 2000 (its failure text is
// the error result); a code that is not one of the party's ("No customer with code {}", "No
// supplier with code {}") ends the call there; then the party's aging totals as at the ledger's
// date_to. A failure of the aging part leaves `aging` out and does not fail the statement. The
// note says when the aging amounts are those open today and when the party's open documents are
// in more than one currency (the aging's own note), then why the closing balance and the aging
// TOTAL differ.
ToolFuture statement(StatementParams params, const McpServer& server);

DeclaredTool statement_tool();

}  // namespace tallyra
