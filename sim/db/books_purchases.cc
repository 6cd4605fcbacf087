// Purchases and payables: invoices, notes and supplier payments.
#include "sim/db/books.h"

#include "sim/db/books_detail.h"
#include "sim/db/calendar.h"

namespace tallyra::sim {

using namespace books_detail;

Written Books::purchase_document(const std::string& table, const std::string& code, Day date,
                                 const std::vector<ItemLine>& lines,
                                 const std::string& description) {
  return write_trading(table, supplier(code), date, lines, description, false, false, "");
}

Written Books::purchase_invoice(const std::string& code, Day date,
                                const std::vector<ItemLine>& lines,
                                const std::string& description) {
  const PartyDef& party = supplier(code);
  Written written = write_trading("PH_PI", party, date, lines, description, false, false, "");
  std::vector<AccountLine> account_lines;
  std::vector<Posting> postings;
  for (const ItemLine& line : lines) {
    const Priced priced = price(line, false);
    if (priced.item == nullptr) continue;
    account_lines.push_back({kPurchaseAccount, priced.item->description, priced.amount, ""});
    add_to(postings, kPurchaseAccount, priced.amount, 0, party.name);
  }
  postings.push_back({party.code, 0, written.amount, description});
  write_ledger_document("AP_PI", "AP_PI", party, date, account_lines, description, true,
                        written.dockey, written.docno);
  post({written.dockey, written.docno, "", "PI", "PURCHASE", date, false}, std::move(postings));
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
  Written written =
      write_ledger_document(table, table, party, date, lines, description, true, 0, "");
  std::vector<Posting> postings;
  for (const AccountLine& line : lines) {
    add_to(postings, line.account, line.amount + tax_of(line.amount, line.tax), 0, party.name);
  }
  postings.push_back({party.code, 0, written.amount, description});
  post({written.dockey, written.docno, "", kind, "PURCHASE", date, false}, std::move(postings));
  add_open_item({written.dockey, table, kind, party.code, written.docno, date,
                 add_days(date, masters_.term_days(party.terms)), written.amount, 0});
  return written;
}

Written Books::supplier_invoice(const std::string& code, Day date,
                                const std::vector<AccountLine>& lines,
                                const std::string& description) {
  return supplier_ledger_document("AP_PI", "PI", code, date, lines, description);
}

Written Books::supplier_debit_note(const std::string& code, Day date,
                                   const std::vector<AccountLine>& lines,
                                   const std::string& description) {
  return supplier_ledger_document("AP_SD", "SD", code, date, lines, description);
}

Written Books::supplier_credit_note(const std::string& code, Day date,
                                    const std::vector<AccountLine>& lines,
                                    const std::string& description,
                                    const std::vector<KnockOff>& applied) {
  const PartyDef& party = supplier(code);
  Written written =
      write_ledger_document("AP_SC", "AP_SC", party, date, lines, description, false, 0, "");
  Cents used = 0;
  for (const KnockOff& knock_off : applied) used += knock_off.amount;
  writer_.run("UPDATE AP_SC SET UNAPPLIEDAMT = ? WHERE DOCKEY = ?",
              {money(written.amount - used), written.dockey});
  std::vector<Posting> postings = {{party.code, written.amount, 0, description}};
  for (const AccountLine& line : lines) {
    add_to(postings, line.account, 0, line.amount + tax_of(line.amount, line.tax), party.name);
  }
  post({written.dockey, written.docno, "", "SC", "PURCHASE", date, false}, std::move(postings));
  apply("AP_SC", "SC", written.dockey, party.code, date, applied);
  return written;
}

Written Books::supplier_payment(const std::string& code, Day date, const std::string& method,
                                Cents amount, const std::vector<KnockOff>& applied,
                                const std::string& description) {
  const PartyDef& party = supplier(code);
  Cents used = 0;
  for (const KnockOff& knock_off : applied) used += knock_off.amount;
  Written written = write_payment("AP_SP", party, date, method, amount, description, amount - used);
  const std::string journal = method == "310-000" ? "CASH" : "BANK";
  post({written.dockey, written.docno, "", "SP", journal, date, false},
       {{party.code, amount, 0, description}, {method, 0, amount, party.name}});
  apply("AP_SP", "SP", written.dockey, party.code, date, applied);
  return written;
}

}  // namespace tallyra::sim
