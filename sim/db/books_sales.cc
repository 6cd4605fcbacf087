// Sales and receivables: invoices, notes and customer payments.
#include "sim/db/books.h"

#include "sim/db/books_detail.h"
#include "sim/db/calendar.h"

namespace tallyra::sim {

using namespace books_detail;

// Writes only the trading document into `table`, priced as a sale; no receivable, posting or open
// item follows.
Written Books::sales_document(const std::string& table, const std::string& code, Day date,
                              const std::vector<ItemLine>& lines, const std::string& description) {
  return write_trading(table, customer(code), date, lines, description, true, false, "");
}

// Writes the invoice to SL_IV, then a receivable in AR_IV under the same key and number, and
// checks that both totals match. It then posts the invoice and opens an item only when the invoice
// is not cancelled.
Written Books::sales_invoice(const std::string& code, Day date, const std::vector<ItemLine>& lines,
                             const std::string& description, bool cancelled,
                             const std::string& note) {
  const PartyDef& party = customer(code);
  Written written = write_trading("SL_IV", party, date, lines, description, true, cancelled, note);
  // The receivable: the same key and number, one line per invoice line.
  std::vector<AccountLine> account_lines;
  // The posting is filled line by line in the same loop that builds the receivable, so both lists
  // always hold the same lines.
  PostingInput posting{Posting::kSale, PartySide::kCustomer,
                       party.code,     party.name,
                       description,    "",
                       written.amount, {}};
  for (const ItemLine& line : lines) {
    const Priced priced = price(line, true);
    // Lines whose item cannot be priced are skipped in both the receivable and the posting.
    if (priced.item == nullptr) continue;
    // SERVICE items go to `kServiceAccount`; every other item type goes to `kSalesAccount`.
    const std::string account = priced.item->type == "SERVICE" ? kServiceAccount : kSalesAccount;
    account_lines.push_back({account, priced.item->description, priced.amount, priced.item->tax});
    // Each posting line carries the line's tax beside `kTaxAccount`.
    posting.lines.push_back({account, "", priced.amount, priced.tax, kTaxAccount, 0, 0});
  }
  Written receivable = write_ledger_document("AR_IV", "AR_IV", party, date, account_lines,
                                             description, true, written.dockey, written.docno);
  // Both totals must agree to the cent; any difference stops the build with the invoice number in
  // the message.
  if (receivable.amount != written.amount) fail("Receivable differs from " + written.docno);
  if (cancelled) {
    // The trading row got its cancelled flag from `write_trading`; the receivable row is flagged
    // here after it is written.
    writer_.run("UPDATE AR_IV SET CANCELLED = TRUE WHERE DOCKEY = ?", {written.dockey});
  }
  // A cancelled invoice is still posted, with its cancelled flag passed along.
  post({written.dockey, written.docno, "", "IV", "SALES", date, cancelled}, posting);
  // A cancelled invoice never appears as an amount owed.
  if (!cancelled) {
    add_open_item({written.dockey, "AR_IV", "IV", party.code, written.docno, date,
                   add_days(date, masters_.term_days(party.terms)), written.amount, 0});
  }
  return written;
}

// Writes a receivable in AR_IV alone, with no trading document behind it, so 0 and "" take the
// place of a trading key and number.
Written Books::customer_invoice(const std::string& code, Day date,
                                const std::vector<AccountLine>& lines,
                                const std::string& description) {
  const PartyDef& party = customer(code);
  Written written =
      write_ledger_document("AR_IV", "AR_IV", party, date, lines, description, true, 0, "");
  post({written.dockey, written.docno, "", "IV", "SALES", date, false},
       ledger_posting(Posting::kSale, party, description, written.amount, lines));
  add_open_item({written.dockey, "AR_IV", "IV", party.code, written.docno, date,
                 add_days(date, masters_.term_days(party.terms)), written.amount, 0});
  return written;
}

// Posted as a sale in AR_DN with kind DN; it raises what the customer owes and gets its own open
// item.
Written Books::customer_debit_note(const std::string& code, Day date,
                                   const std::vector<AccountLine>& lines,
                                   const std::string& description) {
  const PartyDef& party = customer(code);
  Written written =
      write_ledger_document("AR_DN", "AR_DN", party, date, lines, description, true, 0, "");
  post({written.dockey, written.docno, "", "DN", "SALES", date, false},
       ledger_posting(Posting::kSale, party, description, written.amount, lines));
  add_open_item({written.dockey, "AR_DN", "DN", party.code, written.docno, date,
                 add_days(date, masters_.term_days(party.terms)), written.amount, 0});
  return written;
}

// Writes AR_CN, stores its unapplied part, posts it as a sales return and knocks it off against
// the listed documents; it opens no item of its own.
Written Books::customer_credit_note(const std::string& code, Day date,
                                    const std::vector<AccountLine>& lines,
                                    const std::string& description,
                                    const std::vector<KnockOff>& applied) {
  const PartyDef& party = customer(code);
  Written written =
      write_ledger_document("AR_CN", "AR_CN", party, date, lines, description, false, 0, "");
  Cents used = 0;
  for (const KnockOff& knock_off : applied) used += knock_off.amount;
  // Unapplied is the note's total less all knock-offs: a 200.00 note applied fully against one
  // invoice keeps 0.00.
  writer_.run("UPDATE AR_CN SET UNAPPLIEDAMT = ? WHERE DOCKEY = ?",
              {money(written.amount - used), written.dockey});
  post({written.dockey, written.docno, "", "CN", "SALES", date, false},
       ledger_posting(Posting::kSaleReturn, party, description, written.amount, lines));
  apply("AR_CN", "CN", written.dockey, party.code, date, applied);
  return written;
}

Written Books::customer_payment(const std::string& code, Day date, const std::string& method,
                                Cents amount, const std::vector<KnockOff>& applied,
                                const std::string& description) {
  const PartyDef& party = customer(code);
  Cents used = 0;
  for (const KnockOff& knock_off : applied) used += knock_off.amount;
  // The payment row records its unapplied part: a 1000.00 receipt applied 800.00 keeps 200.00.
  Written written = write_payment("AR_PM", party, date, method, amount, description, amount - used);
  // Method code "310-000" posts to the CASH journal, any other to BANK.
  const std::string journal = method == "310-000" ? "CASH" : "BANK";
  post({written.dockey, written.docno, "", "PM", journal, date, false},
       PostingInput{Posting::kMoneyIn,
                    PartySide::kCustomer,
                    party.code,
                    party.name,
                    description,
                    method,
                    amount,
                    {}});
  // Knock-offs are applied after the payment row and its posting exist, against that row's key.
  apply("AR_PM", "PM", written.dockey, party.code, date, applied);
  return written;
}

}  // namespace tallyra::sim
