// Purchases and payables: invoices, notes and supplier payments.
#include "sim/db/books.h"

#include "sim/db/books_detail.h"
#include "sim/db/calendar.h"

namespace tallyra::sim {

using namespace books_detail;

// Writes only the trading document into `table`; unlike `purchase_invoice`, no payables document,
// posting or open item follows.
Written Books::purchase_document(const std::string& table, const std::string& code, Day date,
                                 const std::vector<ItemLine>& lines,
                                 const std::string& description) {
  return write_trading(table, supplier(code), date, lines, description, false, false, "");
}

// Writes the trading document in PH_PI first, because the payables document in AP_PI reuses its
// key and number. The invoice is then posted and left open until paid.
Written Books::purchase_invoice(const std::string& code, Day date,
                                const std::vector<ItemLine>& lines,
                                const std::string& description) {
  const PartyDef& party = supplier(code);
  Written written = write_trading("PH_PI", party, date, lines, description, false, false, "");
  std::vector<AccountLine> account_lines;
  for (const ItemLine& line : lines) {
    const Priced priced = price(line, false);
    // A line whose item cannot be priced is left out, so the payables lines can be fewer than the
    // invoice lines.
    if (priced.item == nullptr) continue;
    // Each line is debited to `kPurchaseAccount` under the item's description, with no tax code.
    account_lines.push_back({kPurchaseAccount, priced.item->description, priced.amount, ""});
  }
  write_ledger_document("AP_PI", "AP_PI", party, date, account_lines, description, true,
                        written.dockey, written.docno);
  // The posting takes the trading document's total, not a total summed from `account_lines`.
  post({written.dockey, written.docno, "", "PI", "PURCHASE", date, false},
       ledger_posting(Posting::kPurchase, party, description, written.amount, account_lines));
  add_open_item({written.dockey, "AP_PI", "PI", party.code, written.docno, date,
                 add_days(date, masters_.term_days(party.terms)), written.amount, 0});
  return written;
}

// A supplier invoice or debit note entered in payables: the expense lines with their tax debited,
// the supplier credited, and an open item due by the supplier's terms.
Written Books::supplier_ledger_document(const std::string& table, const std::string& kind,
                                        const std::string& code, Day date,
                                        const std::vector<AccountLine>& lines,
                                        const std::string& description) {
  const PartyDef& party = supplier(code);
  // No trading document precedes it, so 0 and "" stand where `purchase_invoice` passes the trading
  // key and number.
  Written written =
      write_ledger_document(table, table, party, date, lines, description, true, 0, "");
  post({written.dockey, written.docno, "", kind, "PURCHASE", date, false},
       ledger_posting(Posting::kPurchase, party, description, written.amount, lines));
  add_open_item({written.dockey, table, kind, party.code, written.docno, date,
                 add_days(date, masters_.term_days(party.terms)), written.amount, 0});
  return written;
}

Written Books::supplier_invoice(const std::string& code, Day date,
                                const std::vector<AccountLine>& lines,
                                const std::string& description) {
  // The table name serves both as the document table and as the open item's source; the kind is
  // PI.
  return supplier_ledger_document("AP_PI", "PI", code, date, lines, description);
}

Written Books::supplier_debit_note(const std::string& code, Day date,
                                   const std::vector<AccountLine>& lines,
                                   const std::string& description) {
  // Same path as an invoice, in AP_SD with kind SD, so a debit note also leaves an open item to be
  // paid.
  return supplier_ledger_document("AP_SD", "SD", code, date, lines, description);
}

// Writes AP_SC, records how much of the note is still unapplied, posts it as a purchase return and
// then knocks it off against the listed documents. It leaves no open item of its own.
Written Books::supplier_credit_note(const std::string& code, Day date,
                                    const std::vector<AccountLine>& lines,
                                    const std::string& description,
                                    const std::vector<KnockOff>& applied) {
  const PartyDef& party = supplier(code);
  Written written =
      write_ledger_document("AP_SC", "AP_SC", party, date, lines, description, false, 0, "");
  Cents used = 0;
  for (const KnockOff& knock_off : applied) used += knock_off.amount;
  // The unapplied part is the note's total less every knock-off: a 500.00 note applied 300.00 and
  // 100.00 keeps 100.00 unapplied.
  writer_.run("UPDATE AP_SC SET UNAPPLIEDAMT = ? WHERE DOCKEY = ?",
              {money(written.amount - used), written.dockey});
  post({written.dockey, written.docno, "", "SC", "PURCHASE", date, false},
       ledger_posting(Posting::kPurchaseReturn, party, description, written.amount, lines));
  apply("AP_SC", "SC", written.dockey, party.code, date, applied);
  return written;
}

Written Books::supplier_payment(const std::string& code, Day date, const std::string& method,
                                Cents amount, const std::vector<KnockOff>& applied,
                                const std::string& description) {
  const PartyDef& party = supplier(code);
  Cents used = 0;
  for (const KnockOff& knock_off : applied) used += knock_off.amount;
  // The unapplied part of the payment, the amount less all knock-offs, goes into the payment row.
  Written written = write_payment("AP_SP", party, date, method, amount, description, amount - used);
  // Method code "310-000" posts to the CASH journal; any other method posts to BANK.
  const std::string journal = method == "310-000" ? "CASH" : "BANK";
  post({written.dockey, written.docno, "", "SP", journal, date, false},
       PostingInput{Posting::kMoneyOut,
                    PartySide::kSupplier,
                    party.code,
                    party.name,
                    description,
                    method,
                    amount,
                    {}});
  apply("AP_SP", "SP", written.dockey, party.code, date, applied);
  return written;
}

}  // namespace tallyra::sim
