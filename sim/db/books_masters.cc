// Writing the master tables at the start of a company, and the figures kept on them at the end.
#include <map>

#include "sim/db/books.h"
#include "sim/db/books_detail.h"
#include "sim/db/calendar.h"
#include "sim/db/numbering.h"

namespace tallyra::sim {
namespace {

using namespace books_detail;

// Writes one branch row. Only the first four address lines are kept and missing ones are null, as
// are an empty attention, phone or email. Postcode, city and state go in as given, and the country
// is fixed.
void write_branch(SqlWriter& writer, const std::string& table, std::int64_t key,
                  const std::string& code, const std::string& type, const std::string& name,
                  const AddressDef& address) {
  writer.insert(table, {{"DTLKEY", key},
                        {"CODE", code},
                        {"BRANCHTYPE", type},
                        {"BRANCHNAME", name},
                        {"ADDRESS1", line_of(address.lines, 0)},
                        {"ADDRESS2", line_of(address.lines, 1)},
                        {"ADDRESS3", line_of(address.lines, 2)},
                        {"ADDRESS4", line_of(address.lines, 3)},
                        {"POSTCODE", address.postcode},
                        {"CITY", address.city},
                        {"STATE", address.state},
                        {"COUNTRY", std::string("Malaysia")},
                        {"ATTENTION", text_or_null(address.attention)},
                        {"PHONE1", text_or_null(address.phone)},
                        {"EMAIL", text_or_null(address.email)}});
}

void write_code_table(SqlWriter& writer, const std::string& table,
                      const std::vector<CodeDef>& codes) {
  for (const CodeDef& code : codes) {
    // The table name picks the columns: TERMS adds the term days, PMMETHOD adds its journal and a
    // fixed currency, and any other table gets only code and description.
    if (table == "TERMS") {
      writer.insert(table, {{"CODE", code.code},
                            {"DESCRIPTION", code.description},
                            {"TERMDAYS", std::int64_t{code.days}}});
    } else if (table == "PMMETHOD") {
      writer.insert(table, {{"CODE", code.code},
                            {"DESCRIPTION", code.description},
                            {"JOURNAL", code.journal},
                            {"CURRENCYCODE", std::string("MYR")}});
    } else {
      writer.insert(table, {{"CODE", code.code}, {"DESCRIPTION", code.description}});
    }
  }
}

// A few rows in each of the tables that no tool may show, so that hiding them can be seen to
// work. The values are made up and unusable.
void write_credentials(SqlWriter& writer, Books& books, Day day) {
  writer.insert("SY_USER", {{"CODE", std::string("ADMIN")},
                            {"NAME", std::string("Administrator")},
                            {"EMAIL", std::string("admin@sinarharapan.example.my")},
                            {"PASSWORD", std::string("pbkdf2$600000$c2FsdA$ZmFrZWhhc2g")},
                            {"LASTLOGIN", day}});
  writer.insert("SY_USER", {{"CODE", std::string("AISHAH")},
                            {"NAME", std::string("Nur Aishah")},
                            {"EMAIL", std::string("aishah@sinarharapan.example.my")},
                            {"PASSWORD", std::string("pbkdf2$600000$cGVwcGVy$YW5vdGhlcg")},
                            {"LASTLOGIN", day}});
  // Keys here come from the books' own counter, so they fall after those of the masters written
  // before this call and before any later document's.
  writer.insert("SY_PASSKEY", {{"DTLKEY", books.next_key()},
                               {"CODE", std::string("ADMIN")},
                               {"PASSKEY", std::string("pk-7f3a9c1e-demo-only")},
                               {"CREATED", day}});
  writer.insert("SY_TOKEN", {{"TOKEN", std::string("tok-2b8e4f60a1d94c7e")},
                             {"CODE", std::string("ADMIN")},
                             {"EXPIRES", add_days(day, 30)}});
  writer.insert("SY_SESSION", {{"SESSIONID", std::string("sess-91c4e2")},
                               {"CODE", std::string("AISHAH")},
                               {"HOST", std::string("ACCOUNTS-PC")},
                               {"STARTED", day}});
  writer.insert("REGUSER", {{"USERNAME", std::string("SINAR HARAPAN")},
                            {"LICENCEKEY", std::string("TLR3-DEMO-0000-0000")},
                            {"SEATS", std::int64_t{3}}});
  writer.insert("REGDATA", {{"NAME", std::string("ACTIVATION")},
                            {"DATA", std::string("c2lnbmVkLWJsb2ItZGVtbw")}});
  // Each right gives two rows: USERS_RIGHT denies SALES.INVOICE.DELETE and allows the others,
  // while SY_USER_RIGHT allows all three.
  for (const char* right : {"SALES.INVOICE.NEW", "SALES.INVOICE.DELETE", "GL.JOURNAL.NEW"}) {
    writer.insert("USERS_RIGHT", {{"DTLKEY", books.next_key()},
                                  {"CODE", std::string("AISHAH")},
                                  {"RIGHTNAME", std::string(right)},
                                  {"ALLOWED", std::string(right) != "SALES.INVOICE.DELETE"}});
    writer.insert("SY_USER_RIGHT", {{"DTLKEY", books.next_key()},
                                    {"CODE", std::string("AISHAH")},
                                    {"RIGHTNAME", std::string(right)},
                                    {"ALLOWED", true}});
  }
  writer.insert("SY_USERS", {{"CODE", std::string("ADMIN")},
                             {"DISPLAYNAME", std::string("Administrator")},
                             {"DEPARTMENT", std::string("Accounts")}});
  writer.insert("SY_USERS", {{"CODE", std::string("AISHAH")},
                             {"DISPLAYNAME", std::string("Nur Aishah")},
                             {"DEPARTMENT", std::string("Sales")}});
  writer.insert("T_01_IMPORT", {{"ID", books.next_key()},
                                {"SOURCE", std::string("customers.csv")},
                                {"PAYLOAD", std::string("CODE,COMPANYNAME\n300-X0001,Test\n")},
                                {"IMPORTED", day}});
}

// Records the code's key before looking up the parent, so later accounts and party accounts can
// hang under it. A parent not written yet gives a null PARENT, so parents must come before their
// children.
void write_account(SqlWriter& w, std::map<std::string, std::int64_t>& keys, std::int64_t key,
                   const std::string& code, const std::string& description, const std::string& type,
                   const std::string& parent, const std::string& special) {
  keys[code] = key;
  auto parent_key = keys.find(parent);
  w.insert("GL_ACC", {{"DOCKEY", key},
                      {"PARENT", parent_key == keys.end() ? Param{} : Param{parent_key->second}},
                      {"CODE", code},
                      {"DESCRIPTION", description},
                      {"ACCTYPE", type},
                      {"SPECIALACCTYPE", text_or_null(special)}});
}

}  // namespace

// Each party gets its own GL account, coded like the party, under control account 300-000
// (customers, type CA) or 400-000 (suppliers, type CL). finish reads the party's OUTSTANDING from
// that account's balance. Keys are taken in order: the account, then the billing branch, then the
// deliveries.
void Books::write_party(const PartyDef& def, bool is_customer, Day created) {
  SqlWriter& w = writer_;
  const std::string control = is_customer ? "300-000" : "400-000";
  write_account(w, account_keys_, next_key(), def.code, def.name, is_customer ? "CA" : "CL",
                control, "");
  const std::string table = is_customer ? "AR_CUSTOMER" : "AP_SUPPLIER";
  // An inactive party gets a fixed closing remark; an active one gets a null REMARK.
  w.insert(table, {{"CODE", def.code},
                   {"CONTROLACCOUNT", control},
                   {"COMPANYNAME", def.name},
                   {"AREA", def.area},
                   {"AGENT", def.agent},
                   {"CREDITTERM", def.terms},
                   {"CREDITLIMIT", money(def.credit_limit)},
                   {"CURRENCYCODE", currency_of(def, masters_)},
                   {"STATUS", std::string(def.active ? "A" : "I")},
                   {"BRN", def.brn},
                   {"TIN", def.tin},
                   {"REMARK", def.active ? Param{} : Param{std::string("Closed the account.")}},
                   {"CREATIONDATE", created},
                   {"LASTMODIFIED", created}});
  const std::string branches = table + "BRANCH";
  write_branch(w, branches, next_key(), def.code, "B", "BILLING", def.billing);
  int number = 0;
  // Delivery branches are numbered from 1 in list order: DELIVERY 1, DELIVERY 2, and so on.
  for (const AddressDef& delivery : def.deliveries) {
    write_branch(w, branches, next_key(), def.code, "D", "DELIVERY " + std::to_string(++number),
                 delivery);
  }
}

// Each row here takes its key from the counter at the time of the call, so calling this after the
// documents puts these keys after all of theirs. Buying and selling rates are both the currency's
// single rate.
void Books::write_later_parties(Day created) {
  for (const CurrencyDef& currency : masters_.foreign_currencies) {
    writer_.insert("CURRENCY", {{"CODE", currency.code},
                                {"DESCRIPTION", currency.description},
                                {"SYMBOL", currency.symbol},
                                {"BUYINGRATE", rate_param(currency.rate)},
                                {"SELLINGRATE", rate_param(currency.rate)}});
  }
  for (const PartyDef& def : masters_.customers) {
    // Only parties marked opened_later are written here. write_masters writes the rest, so each
    // party is written once across both calls.
    if (def.opened_later) write_party(def, true, created);
  }
  for (const PartyDef& def : masters_.suppliers) {
    if (def.opened_later) write_party(def, false, created);
  }
}

// Order matters. Accounts come before parties so a party's control account can be found as its
// parent, and items come before the credential rows, so keys rise in that order.
void Books::write_masters(Day created) {
  SqlWriter& w = writer_;
  std::vector<std::pair<std::string_view, Param>> profile;
  // The profile's columns keep their order, with MYINVOIS_STARTDATE added last.
  for (const auto& [column, value] : masters_.profile) profile.push_back({column, value});
  profile.push_back({"MYINVOIS_STARTDATE", masters_.myinvois_start});
  w.insert("SY_PROFILE", profile);
  // The company's own currency row carries no rates, unlike the foreign ones written by
  // write_later_parties.
  w.insert("CURRENCY", {{"CODE", masters_.currency},
                        {"DESCRIPTION", std::string("Malaysian Ringgit")},
                        {"SYMBOL", std::string("RM")}});

  // Accounts go in the masters' order, so a parent listed after its child leaves the child's
  // PARENT null.
  for (const AccountDef& def : masters_.accounts) {
    write_account(w, account_keys_, next_key(), def.code, def.description, def.type, def.parent,
                  def.special);
  }
  for (const PartyDef& def : masters_.customers) {
    if (!def.opened_later) write_party(def, true, created);
  }
  for (const PartyDef& def : masters_.suppliers) {
    if (!def.opened_later) write_party(def, false, created);
  }

  write_code_table(w, "TERMS", masters_.terms);
  write_code_table(w, "AGENT", masters_.agents);
  write_code_table(w, "AREA", masters_.areas);
  write_code_table(w, "PROJECT", masters_.projects);
  write_code_table(w, "PMMETHOD", masters_.payment_methods);
  write_code_table(w, "JOURNAL", masters_.journals);
  write_code_table(w, "ST_GROUP", masters_.stock_groups);
  write_code_table(w, "ST_LOCATION", masters_.locations);
  // The tax rate is stored as a whole number, next to the account code given in the masters.
  for (const TaxDef& tax : masters_.taxes) {
    w.insert("TAX", {{"CODE", tax.code},
                     {"DESCRIPTION", tax.description},
                     {"TAXTYPE", tax.type},
                     {"TAXRATE", std::int64_t{tax.rate}},
                     {"ACCOUNT", tax.account}});
  }

  // Barcodes count from 1 across the items: the first item gets 95500 followed by 1000001, i.e.
  // 955001000001.
  int barcode = 0;
  for (const ItemDef& item : masters_.items) {
    w.insert("ST_ITEM", {{"DOCKEY", next_key()},
                         {"CODE", item.code},
                         {"DESCRIPTION", item.description},
                         {"STOCKGROUP", item.group},
                         {"ITEMTYPE", item.type},
                         {"STOCKCONTROL", item.stock_control},
                         {"ISACTIVE", item.active},
                         {"SUOM", item.uom},
                         {"REFCOST", money(item.cost)},
                         {"REFPRICE", money(item.price)},
                         {"TAX", text_or_null(item.tax)},
                         {"BARCODE", "95500" + std::to_string(1000000 + ++barcode)},
                         {"LASTMODIFIED", created}});
    // Every item gets a base unit at rate 1, priced at its reference cost and price.
    w.insert("ST_ITEM_UOM", {{"DTLKEY", next_key()},
                             {"CODE", item.code},
                             {"UOM", item.uom},
                             {"RATE", 1.0},
                             {"REFCOST", money(item.cost)},
                             {"REFPRICE", money(item.price)},
                             {"ISBASE", true}});
    // Stock-controlled items also get a CTN unit of 12 base units, priced at 12 times the base (a
    // cost of 2.50 gives 30.00). Their opening quantity seeds the running stock that documents
    // change and finish writes as BALSQTY. Other items have no stock entry.
    if (item.stock_control) {
      w.insert("ST_ITEM_UOM", {{"DTLKEY", next_key()},
                               {"CODE", item.code},
                               {"UOM", std::string("CTN")},
                               {"RATE", 12.0},
                               {"REFCOST", money(item.cost * 12)},
                               {"REFPRICE", money(item.price * 12)}});
      stock_[item.code] = item.opening_qty;
    }
  }
  // The credential rows go last, so their keys follow every item's.
  write_credentials(w, *this, created);
}

// Later accounts are written here, so their keys come after all documents'.
void Books::finish() {
  for (const AccountDef& def : masters_.later_accounts) {
    write_account(writer_, account_keys_, next_key(), def.code, def.description, def.type,
                  def.parent, def.special);
  }
  for (const PartyDef& def : masters_.customers) {
    // A customer's OUTSTANDING is the debit-positive balance of its own GL account, leaving out
    // cancelled postings.
    writer_.run("UPDATE AR_CUSTOMER SET OUTSTANDING = ? WHERE CODE = ?",
                {money(balance(def.code)), def.code});
  }
  for (const PartyDef& def : masters_.suppliers) {
    // Suppliers owe on the credit side, so their balance is negated: a balance of -1,200.00 writes
    // 1,200.00.
    writer_.run("UPDATE AP_SUPPLIER SET OUTSTANDING = ? WHERE CODE = ?",
                {money(-balance(def.code)), def.code});
  }
  for (const ItemDef& item : masters_.items) {
    if (!item.stock_control) continue;
    writer_.run("UPDATE ST_ITEM SET BALSQTY = ? WHERE CODE = ?", {stock(item.code), item.code});
  }
  // Every series in number_series gets a row. The next number is the last one used plus 1, or 1
  // for a series never used: a last number of 37 gives 38.
  for (const NumberSeries& series : number_series()) {
    auto used = numbers_.find(series.type);
    const int next = (used == numbers_.end() ? 0 : used->second) + 1;
    writer_.insert("SY_DOCNO", {{"DOCTYPE", series.type},
                                {"PREFIX", series.prefix},
                                {"NEXTNUMBER", std::int64_t{next}},
                                {"DIGITS", std::int64_t{kNumberDigits}}});
  }
}

}  // namespace tallyra::sim
