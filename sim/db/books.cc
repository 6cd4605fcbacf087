// The common work of every document: numbers, keys, postings, knock-offs and lines.
#include "sim/db/books.h"

#include "sim/db/books_detail.h"
#include "sim/db/calendar.h"
#include "sim/db/numbering.h"

namespace tallyra::sim {

using namespace books_detail;

// Keeps references only, so the writer and the masters must outlive this Books.
Books::Books(SqlWriter& writer, const CompanyMasters& masters)
    : writer_(writer), masters_(masters) {}

Status Books::status() const {
  // An internal failure recorded by fail takes precedence over the writer's own status.
  if (error_) return ToolError::internal(*error_);
  return writer_.status();
}

void Books::fail(const std::string& message) {
  // Only the first message is kept; writing carries on after a failure, and status() reports it.
  if (!error_) error_ = message;
}

const PartyDef& Books::customer(const std::string& code) {
  static const PartyDef unknown;
  const PartyDef* party = masters_.customer(code);
  // An unknown code records a failure and yields a shared blank party, so the caller can finish
  // its document while status() carries the error.
  if (party == nullptr) fail("Unknown customer " + code);
  return party != nullptr ? *party : unknown;
}

const PartyDef& Books::supplier(const std::string& code) {
  static const PartyDef unknown;
  const PartyDef* party = masters_.supplier(code);
  if (party == nullptr) fail("Unknown supplier " + code);
  return party != nullptr ? *party : unknown;
}

std::string Books::next_number(const std::string& series) {
  // Each series counts from 1 on its first use, since the map starts a new entry at 0 and it is
  // incremented before use.
  return document_number(number_prefix(series), ++numbers_[series]);
}

Cents Books::tax_of(Cents amount, const std::string& tax) const {
  if (tax.empty()) return 0;
  const TaxDef* def = masters_.tax(tax);
  // No tax code, or a code the masters do not know, means no tax rather than a failure.
  if (def == nullptr) return 0;
  return tax_on(amount, std::int64_t{def->rate} * 100);
}

Books::Priced Books::price(const ItemLine& line, bool selling) const {
  Priced priced;
  priced.item = masters_.item(line.item);
  // Tax applies only when selling an item that has a tax code; purchase lines carry amount only.
  // An unknown item leaves both tax and rate at 0.
  priced.amount = line.qty * line.unit_price;
  if (selling && priced.item != nullptr && !priced.item->tax.empty()) {
    priced.tax = tax_of(priced.amount, priced.item->tax);
    priced.rate = masters_.tax(priced.item->tax) ? masters_.tax(priced.item->tax)->rate : 0;
  }
  return priced;
}

PostingInput Books::ledger_posting(Posting kind, const PartyDef& party,
                                   const std::string& description, Cents total,
                                   const std::vector<AccountLine>& lines) const {
  // Sales and sale returns post to the customer side; every other kind is posted to the supplier
  // side.
  const bool customer = kind == Posting::kSale || kind == Posting::kSaleReturn;
  PostingInput input{kind,        customer ? PartySide::kCustomer : PartySide::kSupplier,
                     party.code,  party.name,
                     description, "",
                     total,       {}};
  for (const AccountLine& line : lines) {
    // Each line's tax is computed from its own tax code and directed to kTaxAccount.
    input.lines.push_back({line.account, line.description, line.amount,
                           tax_of(line.amount, line.tax), kTaxAccount, 0, 0});
  }
  return input;
}

PostingInput Books::cash_posting(Posting kind, const std::string& method, const std::string& name,
                                 Cents total, const std::vector<AccountLine>& lines) const {
  // Cash postings name no party and carry no tax on their lines.
  PostingInput input{kind, PartySide::kNone, "", name, "", method, total, {}};
  for (const AccountLine& line : lines) {
    input.lines.push_back({line.account, line.description, line.amount, 0, "", 0, 0});
  }
  return input;
}

const PartyDef* Books::party_of(const PostingInput& input) const {
  if (input.side == PartySide::kCustomer) return masters_.customer(input.party);
  if (input.side == PartySide::kSupplier) return masters_.supplier(input.party);
  return nullptr;
}

void Books::post(const PostingHead& head, const PostingInput& input) {
  const PartyDef* party = party_of(input);
  // A party with its own currency posts at its rate. With no party, or a party with no currency,
  // the overload's defaults apply.
  if (party == nullptr || party->currency.empty()) {
    post(head, postings_of(input));
  } else {
    post(head, postings_of(input), party->currency, party->rate);
  }
}

void Books::post(const PostingHead& head, const std::vector<LedgerLine>& postings,
                 const std::string& currency, std::int64_t rate) {
  Cents dr = 0;
  Cents cr = 0;
  for (const LedgerLine& posting : postings) {
    dr += posting.dr;
    cr += posting.cr;
  }
  // Balance is checked in document currency before anything is written, so an unbalanced posting
  // writes no lines at all.
  if (dr != cr) {
    fail("Unbalanced posting of " + head.docno);
    return;
  }
  // Each line in the company's currency, balanced by the rule the application's saves follow.
  const std::optional<std::vector<LedgerLine>> converted = local_lines(postings, rate * 10000);
  if (!converted) {
    fail("Unbalanced posting of " + head.docno);
    return;
  }
  const std::vector<LedgerLine>& local = *converted;
  // An empty currency means the company's own.
  const std::string& code_of_currency = currency.empty() ? masters_.currency : currency;
  for (std::size_t i = 0; i < postings.size(); ++i) {
    const LedgerLine& posting = postings[i];
    // Lines with neither debit nor credit are skipped; their local entries are skipped with them,
    // which keeps the index pairing.
    if (posting.dr == 0 && posting.cr == 0) continue;
    writer_.insert("GL_TRANS",
                   {{"DOCKEY", next_key()},
                    {"CODE", posting.code},
                    {"POSTDATE", head.date},
                    {"TAXDATE", head.date},
                    {"REF1", head.docno},
                    {"REF2", text_or_null(head.ref2)},
                    {"FROMDOCTYPE", head.type},
                    {"FROMDOCKEY", head.dockey},
                    {"JOURNAL", head.journal},
                    {"DESCRIPTION", posting.description},
                    {"PROJECT", std::string(kNoProject)},
                    {"CURRENCYCODE", code_of_currency},
                    {"CURRENCYRATE", rate == 10000 ? Param{std::int64_t{1}} : rate_param(rate)},
                    {"DR", money(posting.dr)},
                    {"CR", money(posting.cr)},
                    {"LOCALDR", money(local[i].dr)},
                    {"LOCALCR", money(local[i].cr)},
                    {"CANCELLED", head.cancelled}});
    ++ledger_lines_;
    // A cancelled document's lines are written, and counted in ledger_lines_, but change no
    // balance and are not remembered for cancel or balance_on.
    if (!head.cancelled) {
      const Cents change = local[i].dr - local[i].cr;
      // Balances are kept per account in company currency as debit minus credit.
      balances_[posting.code] += change;
      posted_[head.dockey].push_back({posting.code, change, head.date});
    }
  }
}

void Books::cancel(const std::string& table, const Written& document) {
  writer_.run("UPDATE " + table + " SET CANCELLED = TRUE WHERE DOCKEY = ?", {document.dockey});
  writer_.run("UPDATE GL_TRANS SET CANCELLED = TRUE WHERE FROMDOCKEY = ?", {document.dockey});
  // Reverses exactly what post recorded for this document, then forgets it, so a second cancel
  // changes no balance.
  for (const Posted& posted : posted_[document.dockey]) balances_[posted.code] -= posted.change;
  posted_.erase(document.dockey);
  // Knock-offs this document made are undone both in the table and in the open item's paid amount.
  // Targets no longer known are skipped.
  for (const KnockOff& knock_off : knocked_off_[document.dockey]) {
    auto found = open_.find(knock_off.dockey);
    if (found == open_.end()) continue;
    writer_.run(
        "UPDATE " + found->second.table + " SET PAYMENTAMT = PAYMENTAMT - ? WHERE DOCKEY = ?",
        {money(knock_off.amount), knock_off.dockey});
    found->second.paid -= knock_off.amount;
  }
  knocked_off_.erase(document.dockey);
  // For payments and credit documents, the amount not applied is also cleared.
  if (table == "AR_PM" || table == "AR_CN" || table == "AP_SP" || table == "AP_SC") {
    writer_.run("UPDATE " + table + " SET UNAPPLIEDAMT = 0 WHERE DOCKEY = ?", {document.dockey});
  }
}

void Books::add_open_item(OpenItem item) {
  // Indexed by party before the move, since the item is moved into open_ on the next line. Items
  // stay listed for the party in the order added.
  open_by_party_[item.code].push_back(item.dockey);
  open_.emplace(item.dockey, std::move(item));
}

void Books::apply(const std::string& from_table, const std::string& from_type,
                  std::int64_t from_dockey, const std::string& code, Day date,
                  const std::vector<KnockOff>& applied) {
  // The prefix of the source table picks the knock-off table: "AR_PM" gives "AR_KNOCKOFF".
  const std::string knock_off_table = from_table.substr(0, 3) + "KNOCKOFF";
  for (const KnockOff& knock_off : applied) {
    auto found = open_.find(knock_off.dockey);
    // The target must be known, belong to the same party, and take a positive amount no larger
    // than what is still owed. An invoice with 500 outstanding refuses a knock-off of 600. The
    // first bad entry stops the loop; entries already applied stay written.
    if (found == open_.end() || found->second.code != code || knock_off.amount <= 0 ||
        knock_off.amount > found->second.outstanding()) {
      fail("Bad knock-off of document " + std::to_string(knock_off.dockey));
      return;
    }
    OpenItem& item = found->second;
    const PartyDef* party =
        knock_off_table == "AR_KNOCKOFF" ? masters_.customer(code) : masters_.supplier(code);
    // An unknown party converts at 10000, that is at a rate of 1.
    const std::int64_t rate = party != nullptr ? party->rate : 10000;
    writer_.insert(knock_off_table, {{"KOKEY", next_key()},
                                     {"FROMDOCTYPE", from_type},
                                     {"FROMDOCKEY", from_dockey},
                                     {"TODOCTYPE", item.type},
                                     {"TODOCKEY", item.dockey},
                                     {"KODATE", date},
                                     {"KOAMT", money(knock_off.amount)},
                                     {"LOCALKOAMT", money(to_local(knock_off.amount, rate))}});
    writer_.run("UPDATE " + item.table + " SET PAYMENTAMT = PAYMENTAMT + ? WHERE DOCKEY = ?",
                {money(knock_off.amount), item.dockey});
    item.paid += knock_off.amount;
    // Remembered under the paying document, so cancel can undo it.
    knocked_off_[from_dockey].push_back(knock_off);
  }
}

std::vector<const OpenItem*> Books::open_items(const std::string& code) const {
  std::vector<const OpenItem*> items;
  auto found = open_by_party_.find(code);
  if (found == open_by_party_.end()) return items;
  for (std::int64_t dockey : found->second) {
    const OpenItem& item = open_.at(dockey);
    // Items fully paid are left out; the pointers refer to entries held in open_.
    if (item.outstanding() != 0) items.push_back(&item);
  }
  return items;
}

const OpenItem* Books::open_item(std::int64_t dockey) const {
  auto found = open_.find(dockey);
  return found == open_.end() ? nullptr : &found->second;
}

Cents Books::balance(const std::string& code) const {
  auto found = balances_.find(code);
  // Unknown accounts read as 0; this is the running total of uncancelled postings in company
  // currency.
  return found == balances_.end() ? 0 : found->second;
}

Cents Books::balance_on(const std::string& code, Day day) const {
  Cents sum = 0;
  for (const auto& [dockey, lines] : posted_) {
    for (const Posted& posted : lines) {
      // Scans every remembered posting on each call; the given day itself is included.
      if (posted.code == code && posted.date.days <= day.days) sum += posted.change;
    }
  }
  return sum;
}

std::int64_t Books::stock(const std::string& item) const {
  auto found = stock_.find(item);
  // Items never moved read as 0.
  return found == stock_.end() ? 0 : found->second;
}

std::vector<std::int64_t> Books::write_item_lines(const std::string& table, std::int64_t dockey,
                                                  const std::vector<ItemLine>& lines, bool selling,
                                                  Cents& amount, Cents& tax) {
  std::vector<std::int64_t> keys;
  std::int64_t seq = 0;
  for (const ItemLine& line : lines) {
    const Priced priced = price(line, selling);
    if (priced.item == nullptr) {
      fail("Unknown item " + line.item);
      // An unknown item stops the loop; the keys of lines already written are still returned.
      return keys;
    }
    const ItemDef& item = *priced.item;
    const bool taxed = selling && !item.tax.empty();
    const std::string account =
        selling ? (item.type == "SERVICE" ? kServiceAccount : kSalesAccount) : kPurchaseAccount;
    const std::int64_t dtlkey = next_key();
    keys.push_back(dtlkey);
    writer_.insert(table + "DTL",
                   {{"DTLKEY", dtlkey},
                    {"DOCKEY", dockey},
                    {"SEQ", ++seq},
                    {"ITEMCODE", item.code},
                    {"DESCRIPTION", item.description},
                    {"ACCOUNT", account},
                    {"PROJECT", std::string(kNoProject)},
                    {"LOCATION", std::string(kNoProject)},
                    {"UOM", item.uom},
                    {"RATE", std::int64_t{1}},
                    {"QTY", line.qty},
                    {"SQTY", line.qty},
                    {"SUOMQTY", std::int64_t{0}},
                    {"UNITPRICE", money(line.unit_price)},
                    {"UNITCOST", money(item.cost)},
                    {"TAX", taxed ? Param{item.tax} : Param{}},
                    {"TAXRATE", taxed ? Param{rate_text(priced.rate)} : Param{}},
                    {"TAXAMT", money(priced.tax)},
                    {"LOCALTAXAMT", money(priced.tax)},
                    {"TAXABLEAMT", money(taxed ? priced.amount : 0)},
                    {"AMOUNT", money(priced.amount)},
                    {"LOCALAMOUNT", money(priced.amount)},
                    {"FROMDOCTYPE", text_or_null(line.from_type)},
                    {"FROMDOCKEY", line.from_dockey ? Param{line.from_dockey} : Param{}},
                    {"FROMDTLKEY", line.from_dtlkey ? Param{line.from_dtlkey} : Param{}}});
    // Added to the caller's totals rather than replacing them, so the caller must pass them in at
    // 0.
    amount += priced.amount;
    tax += priced.tax;
  }
  return keys;
}

Written Books::write_trading(const std::string& table, const PartyDef& party, Day date,
                             const std::vector<ItemLine>& lines, const std::string& description,
                             bool selling, bool cancelled, const std::string& note) {
  Written written;
  written.dockey = next_key();
  // The table name doubles as the number series.
  written.docno = next_number(table);
  Cents amount = 0;
  Cents tax = 0;
  // Lines are written before the header, because DOCAMT needs their summed amount and tax.
  written.dtlkeys = write_item_lines(table, written.dockey, lines, selling, amount, tax);
  written.amount = amount + tax;
  const AddressDef& address = party.billing;
  writer_.insert(table, {{"DOCKEY", written.dockey},
                         {"DOCNO", written.docno},
                         {"DOCDATE", date},
                         {"POSTDATE", date},
                         {"TAXDATE", date},
                         {"CODE", party.code},
                         {"COMPANYNAME", party.name},
                         {"ADDRESS1", line_of(address.lines, 0)},
                         {"ADDRESS2", line_of(address.lines, 1)},
                         {"ADDRESS3", line_of(address.lines, 2)},
                         {"ADDRESS4", line_of(address.lines, 3)},
                         {"POSTCODE", address.postcode},
                         {"CITY", address.city},
                         {"STATE", address.state},
                         {"COUNTRY", std::string("Malaysia")},
                         {"PHONE1", address.phone},
                         {"ATTENTION", address.attention},
                         {"AGENT", party.agent},
                         {"AREA", party.area},
                         {"TERMS", party.terms},
                         {"DESCRIPTION", description},
                         {"PROJECT", std::string(kNoProject)},
                         {"CURRENCYCODE", currency_of(party, masters_)},
                         {"CURRENCYRATE", rate_of(party)},
                         {"DOCAMT", money(written.amount)},
                         {"LOCALDOCAMT", money(to_local(written.amount, party.rate))},
                         {"CANCELLED", cancelled},
                         {"NOTE", text_or_null(note)},
                         {"LASTMODIFIED", date}});
  // Only invoices and purchase invoices move stock, and only for items under stock control;
  // selling subtracts the quantity, buying adds it.
  const bool moves_stock = table == "SL_IV" || table == "PH_PI";
  if (moves_stock && !cancelled) {
    for (const ItemLine& line : lines) {
      const ItemDef* item = masters_.item(line.item);
      if (item != nullptr && item->stock_control)
        stock_[line.item] += selling ? -line.qty : line.qty;
    }
  }
  return written;
}

Written Books::write_ledger_document(const std::string& table, const std::string& series,
                                     const PartyDef& party, Day date,
                                     const std::vector<AccountLine>& lines,
                                     const std::string& description, bool owed, std::int64_t dockey,
                                     const std::string& docno) {
  Written written;
  // A nonzero key or a non-empty number given by the caller is reused; otherwise fresh ones are
  // drawn, the number from `series`.
  written.dockey = dockey != 0 ? dockey : next_key();
  written.docno = docno.empty() ? next_number(series) : docno;
  std::int64_t seq = 0;
  for (const AccountLine& line : lines) {
    const Cents tax = tax_of(line.amount, line.tax);
    const TaxDef* def = masters_.tax(line.tax);
    const std::int64_t dtlkey = next_key();
    written.dtlkeys.push_back(dtlkey);
    writer_.insert(table + "DTL", {{"DTLKEY", dtlkey},
                                   {"DOCKEY", written.dockey},
                                   {"SEQ", ++seq},
                                   {"ACCOUNT", line.account},
                                   {"DESCRIPTION", line.description},
                                   {"PROJECT", std::string(kNoProject)},
                                   {"TAX", text_or_null(line.tax)},
                                   {"TAXRATE", def ? Param{rate_text(def->rate)} : Param{}},
                                   {"TAXAMT", money(tax)},
                                   {"LOCALTAXAMT", money(to_local(tax, party.rate))},
                                   {"TAXABLEAMT", money(def ? line.amount : 0)},
                                   {"AMOUNT", money(line.amount)},
                                   {"LOCALAMOUNT", money(to_local(line.amount, party.rate))}});
    written.amount += line.amount + tax;
  }
  // Tables starting with "AR_" are customer documents; all others are treated as supplier
  // documents, which decides the journal and whether agent and area are written.
  const bool customer = table.rfind("AR_", 0) == 0;
  std::vector<std::pair<std::string_view, Param>> row = {
      {"DOCKEY", written.dockey},
      {"DOCNO", written.docno},
      {"DOCDATE", date},
      {"POSTDATE", date},
      {"TAXDATE", date},
      {"CODE", party.code},
      {"TERMS", party.terms},
      {"DESCRIPTION", description},
      {"PROJECT", std::string(kNoProject)},
      {"CURRENCYCODE", currency_of(party, masters_)},
      {"CURRENCYRATE", rate_of(party)},
      {"DOCAMT", money(written.amount)},
      {"LOCALDOCAMT", money(to_local(written.amount, party.rate))},
      {"JOURNAL", std::string(customer ? "SALES" : "PURCHASE")}};
  // Owed documents get a due date of the document date plus the days of the party's terms.
  if (owed) row.push_back({"DUEDATE", add_days(date, masters_.term_days(party.terms))});
  if (customer) {
    row.push_back({"AGENT", party.agent});
    row.push_back({"AREA", party.area});
  }
  writer_.insert(table, row);
  return written;
}

Written Books::write_payment(const std::string& table, const PartyDef& party, Day date,
                             const std::string& method, Cents amount,
                             const std::string& description, Cents unapplied) {
  Written written;
  written.dockey = next_key();
  written.docno = next_number(table);
  written.amount = amount;
  const CodeDef* pm = nullptr;
  for (const CodeDef& def : masters_.payment_methods) {
    // The last method with a matching code wins; with no match the journal falls back to "BANK".
    // Only the header row is written here, with no ledger lines or knock-offs.
    if (def.code == method) pm = &def;
  }
  writer_.insert(table, {{"DOCKEY", written.dockey},
                         {"DOCNO", written.docno},
                         {"DOCDATE", date},
                         {"POSTDATE", date},
                         {"TAXDATE", date},
                         {"CODE", party.code},
                         {"DESCRIPTION", description},
                         {"PAYMENTMETHOD", method},
                         {"CHEQUENUMBER", Param{}},
                         {"JOURNAL", std::string(pm ? pm->journal : "BANK")},
                         {"PROJECT", std::string(kNoProject)},
                         {"CURRENCYCODE", currency_of(party, masters_)},
                         {"CURRENCYRATE", rate_of(party)},
                         {"DOCAMT", money(amount)},
                         {"LOCALDOCAMT", money(to_local(amount, party.rate))},
                         {"UNAPPLIEDAMT", money(unapplied)}});
  return written;
}

}  // namespace tallyra::sim
