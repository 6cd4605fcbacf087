/*
 * Fills a business record while it is edited. start_new sets a new record's defaults. after_put
 * reacts to a header put: when CODE changes it copies the party and its open documents, then it
 * derives the rate, due date and local amount. after_post recomputes the posted line and the
 * document's totals. compute_line fills an item line's blanks from the item, converts amounts at
 * the document's rate and works out tax. compute_totals adds the lines into DOCAMT and subtracts
 * the marked knock-offs to get UNAPPLIEDAMT. Cents are scale 2, quantities and prices scale 4,
 * rates scale 8.
 */
#include "sim/app/biz_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/app/biz_defaults.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/biz_transfer.h"
#include "sim/app/names.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"
#include "sim/app/value_bounds.h"
#include "sim/db/calendar.h"

namespace tallyra::sim {
namespace {

constexpr double kOleDayOfUnixEpoch = 25569;  // 1970-01-01

bool is_null(const Value& value) { return std::holds_alternative<std::monostate>(value); }

// A record that cannot reach its database gives nullptr; callers then skip their lookups rather
// than fail.
Database* reach(BizRecord& record) {
  Result<Database*> reached = record.database();
  return reached ? *reached : nullptr;
}

std::int64_t money_of(const Section& s, std::size_t row, std::string_view name) {
  return units_of(s.get(row, name), 2);
}

void set_money(Section& s, std::size_t row, std::string_view name, std::int64_t cents) {
  s.set(row, name, numeric_value(cents, 2));
}

bool selling(const BizRecord& record) { return record.type.party == PartySide::kCustomer; }

// Party details copied onto a document when its CODE is written.
void fill_party(BizRecord& record, Database& database, const std::string& code) {
  Section& main = record.main();
  const std::string table(party_table(record.type.party));
  // Each column of the party row, CREDITTERM renamed TERMS among them, overwrites the header field
  // of that name. A code with no party row changes nothing.
  auto party = first_row(
      database, "SELECT COMPANYNAME, CREDITTERM AS TERMS, AGENT, AREA, CURRENCYCODE FROM " + table +
                    " WHERE CODE = " + sql_text(code));
  if (!party) return;
  for (auto& [name, value] : *party) main.set(name, value);
  // The address comes only from the party's branch row of BRANCHTYPE 'B', in the party table's
  // name with BRANCH appended; without one, the earlier party fields stay.
  auto address =
      first_row(database,
                "SELECT ADDRESS1, ADDRESS2, ADDRESS3, ADDRESS4, POSTCODE, CITY, STATE, "
                "COUNTRY, PHONE1, ATTENTION FROM " +
                    table + "BRANCH WHERE CODE = " + sql_text(code) + " AND BRANCHTYPE = 'B'");
  if (!address) return;
  for (auto& [name, value] : *address) main.set(name, value);
}

}  // namespace

void start_new(BizRecord& record) {
  clear_sections(record);
  Section& main = record.main();
  // One row of empty values, one per field, so the set calls below have a row to write into.
  main.rows.emplace_back(main.fields.size());
  main.editing = true;
  record.mode = RecordMode::kInsert;
  if (record.type.family != BizFamily::kDocument) {
    if (record.type.family == BizFamily::kParty) {
      main.set("STATUS", std::string("A"));
      main.set("CURRENCYCODE", std::string("MYR"));
      main.set("CONTROLACCOUNT",
               std::string(record.type.party == PartySide::kCustomer ? "300-000" : "400-000"));
    }
    if (record.type.family == BizFamily::kItem) {
      main.set("STOCKCONTROL", true);
      main.set("ISACTIVE", true);
      main.set("ITEMTYPE", std::string("STOCK"));
    }
    return;
  }
  // Shifts local_today's day count by kOleDayOfUnixEpoch into the day numbering that date fields
  // hold, the same form set_due_date adds TERMS days to.
  const double today = local_today().days + kOleDayOfUnixEpoch;
  main.set("DOCNO", std::string("<<New>>"));
  main.set("DOCDATE", today);
  main.set("POSTDATE", today);
  main.set("TAXDATE", today);
  main.set("CURRENCYCODE", std::string("MYR"));
  // The rate 1 in scale-8 units, matching the home currency set just above.
  main.set("CURRENCYRATE", numeric_value(100000000, 8));
  main.set("CANCELLED", false);
  main.set("PROJECT", std::string("----"));
  for (const char* money : {"DOCAMT", "LOCALDOCAMT", "UNAPPLIEDAMT", "PAYMENTAMT"}) {
    main.set(money, numeric_value(0, 2));
  }
}

void after_put(BizRecord& record, Section& section, std::size_t field, const Value& before) {
  // Only puts into a document's main row trigger anything; lines are handled when they are posted.
  if (&section != &record.main() || record.type.family != BizFamily::kDocument) return;
  Database* database = reach(record);
  if (database == nullptr) return;
  const Value& now = section.rows[section.position][field];
  const std::string& name = section.fields[field].name;
  // Compared with the value before the put, so putting the same CODE again neither re-copies the
  // party nor rebuilds the knock-off list. after_header_put still runs, to record the field as
  // given.
  const bool changed = now != before;
  if (record.type.party != PartySide::kNone && same_name(name, "CODE") && changed) {
    const std::string code = text_of(now);
    fill_party(record, *database, code);
    // Key 0 skips reading applied knock-offs, so the new party's open documents are listed
    // unmarked.
    if (record.type.knocks_off) fill_knock_off(record, code, 0, false);
  }
  after_header_put(record, *database, name, changed);
}

void compute_line(BizRecord& record, Section& detail, std::size_t row) {
  Database* database = reach(record);
  const std::int64_t rate = document_rate(record.main());
  // A section with a DR field holds journal lines: only debit and credit are converted, with no
  // item, account or tax handling.
  if (detail.field("DR") >= 0) {  // journal lines
    set_money(detail, row, "LOCALDR", local_amount(money_of(detail, row, "DR"), rate));
    set_money(detail, row, "LOCALCR", local_amount(money_of(detail, row, "CR"), rate));
    return;
  }
  const bool items = detail.field("ITEMCODE") >= 0;
  if (items && database != nullptr) {
    const std::string code = text_of(detail.get(row, "ITEMCODE"));
    // An empty ITEMCODE, or one find_item does not find, skips the item defaults.
    if (auto item = code.empty() ? std::nullopt : find_item(*database, code)) {
      // Fills only empty fields, so a value the user already entered on the line survives.
      auto fill = [&](std::string_view name, Value value) {
        if (is_null(detail.get(row, name))) detail.set(row, name, std::move(value));
      };
      fill("DESCRIPTION", item->description);
      fill("UOM", item->uom);
      fill("RATE", numeric_value(100000000, 8));
      fill("UNITCOST", numeric_value(item->cost, 4));
      if (record.type.posting != Posting::kNone || detail.field("UNITPRICE") >= 0) {
        fill("UNITPRICE", numeric_value(selling(record) ? item->price : item->cost, 4));
      }
      fill("ACCOUNT",
           std::string(selling(record) ? (item->type == "SERVICE" ? "501-000" : "500-000")
                                       : "600-000"));
      if (selling(record) && !item->tax.empty()) fill("TAX", item->tax);
    }
  }
  // A sales or purchase line without an item or an account goes to the default sales or
  // purchase account, as an item's line does.
  if (detail.field("ACCOUNT") >= 0 && text_of(detail.get(row, "ACCOUNT")).empty()) {
    // Other postings leave an empty ACCOUNT empty.
    switch (record.type.posting) {
      case Posting::kSale:
      case Posting::kCashSale:
      case Posting::kSaleReturn:
        detail.set(row, "ACCOUNT", std::string("500-000"));
        break;
      case Posting::kPurchase:
      case Posting::kCashPurchase:
      case Posting::kPurchaseReturn:
        detail.set(row, "ACCOUNT", std::string("600-000"));
        break;
      default:
        break;
    }
  }
  // Runs before QTY is read below, so the amount is worked from the quantity as it stands after
  // this call.
  if (database != nullptr) limit_transferred_quantity(record, *database, detail, row);
  const std::int64_t qty = units_of(detail.get(row, "QTY"), 4);
  if (detail.field("SQTY") >= 0) detail.set(row, "SQTY", numeric_value(qty, 4));
  std::int64_t amount = 0;
  if (detail.field("UNITPRICE") >= 0) {
    const std::int64_t price = units_of(detail.get(row, "UNITPRICE"), 4);
    // qty and price in units of 0.0001: their product in units of 10^-8, rounded to cents.
    const long double exact = static_cast<long double>(qty) * static_cast<long double>(price);
    // A quantity of 2 (20000 units) at a price of 3.5 (35000 units) gives 700000000 in 10^-8, or
    // 700 cents; a DISCAMT of 0.50 then leaves 650 cents.
    amount = add_units(bounded_units(exact / 1000000.0L), -money_of(detail, row, "DISCAMT"));
    set_money(detail, row, "AMOUNT", amount);
  } else if (detail.field("UNITCOST") >= 0 && detail.field("QTY") >= 0) {  // stock lines
    const std::int64_t cost = units_of(detail.get(row, "UNITCOST"), 4);
    const long double exact = static_cast<long double>(qty) * static_cast<long double>(cost);
    amount = bounded_units(exact / 1000000.0L);
    set_money(detail, row, "AMOUNT", amount);
  } else {
    // With neither price nor cost, AMOUNT is taken as entered and only converted.
    amount = money_of(detail, row, "AMOUNT");
  }
  set_money(detail, row, "LOCALAMOUNT", local_amount(amount, rate));
  // Sections without TAXAMT stop after the local amount.
  if (detail.field("TAXAMT") < 0) return;
  const std::string tax = text_of(detail.get(row, "TAX"));
  std::optional<TaxInfo> info;
  if (!tax.empty() && database != nullptr) info = find_tax(*database, tax);
  const std::int64_t tax_amount = info ? tax_on(amount, info->rate) : 0;
  // An empty or unknown tax code gives zero tax, an empty TAXRATE and a TAXABLEAMT of 0. The shown
  // rate is info->rate divided by 100 as integers, so 600 shows as "6%".
  detail.set(row, "TAXRATE", info ? Value{std::to_string(info->rate / 100) + "%"} : Value{});
  set_money(detail, row, "TAXAMT", tax_amount);
  set_money(detail, row, "LOCALTAXAMT", local_amount(tax_amount, rate));
  set_money(detail, row, "TAXABLEAMT", info ? amount : 0);
}

void compute_totals(BizRecord& record) {
  Section& main = record.main();
  if (main.rows.empty()) return;
  // Without a detail section, DOCAMT stays as entered and only LOCALDOCAMT and UNAPPLIEDAMT are
  // derived from it.
  std::int64_t total = money_of(main, main.position, "DOCAMT");
  if (Section* detail = record.section(kDetailSection)) {
    total = 0;
    const bool journal = detail->field("DR") >= 0;
    for (std::size_t row = 0; row < detail->rows.size(); ++row) {
      // Journal totals add DR only; other lines add AMOUNT plus TAXAMT, so lines of 100.00+6.00
      // and 50.00+0.00 make 156.00.
      total = add_units(total, journal ? money_of(*detail, row, "DR")
                                       : add_units(money_of(*detail, row, "AMOUNT"),
                                                   money_of(*detail, row, "TAXAMT")));
    }
    set_money(main, main.position, "DOCAMT", total);
  }
  set_money(main, main.position, "LOCALDOCAMT", local_amount(total, document_rate(main)));
  if (Section* knock_off = record.section(kKnockOffSection)) {
    std::int64_t applied = 0;
    for (std::size_t row = 0; row < knock_off->rows.size(); ++row) {
      // Only rows whose KNOCKOFF is true count toward what is applied.
      const auto* marked = std::get_if<bool>(&knock_off->get(row, "KNOCKOFF"));
      if (marked && *marked) applied = add_units(applied, money_of(*knock_off, row, "KOAMT"));
    }
    set_money(main, main.position, "UNAPPLIEDAMT", add_units(total, -applied));
  }
}

void after_post(BizRecord& record, Section& section) {
  // At eof there is no current line to recompute, but the totals still are.
  if (section.name == kDetailSection && !section.eof()) {
    compute_line(record, section, section.position);
  }
  if (record.type.family == BizFamily::kDocument) compute_totals(record);
}

void fill_knock_off(BizRecord& record, const std::string& code, std::int64_t own_key,
                    bool own_cancelled) {
  Section* section = record.section(kKnockOffSection);
  Database* database = reach(record);
  if (section == nullptr || database == nullptr) return;
  // The list is rebuilt from scratch on each call, dropping any marks made before.
  section->rows.clear();
  section->position = 0;
  section->editing = false;
  const bool customer = record.type.party == PartySide::kCustomer;
  const std::string prefix = customer ? "AR_" : "AP_";
  const char* first = customer ? "IV" : "PI";
  const char* second = customer ? "DN" : "SD";
  // OUTSTANDING is DOCAMT less PAYMENTAMT; cancelled documents are left out. The two document
  // types are merged and ordered by DOCDATE, then DOCNO.
  auto open_of = [&](const char* type) {
    return "SELECT '" + std::string(type) + "' AS DOCTYPE, DOCKEY, DOCNO, DOCDATE, DUEDATE, " +
           "DOCAMT, DOCAMT - PAYMENTAMT AS OUTSTANDING FROM " + prefix + type +
           " WHERE CANCELLED = FALSE AND CODE = " + sql_text(code);
  };
  auto open =
      read_rows(*database, open_of(first) + " UNION ALL " + open_of(second) + " ORDER BY 4, 3");
  // A failed read leaves the list empty without an error.
  if (!open) return;
  const Rows* rows = &*open;
  std::vector<std::pair<std::int64_t, std::int64_t>> own;  // document key, amount
  if (own_key != 0) {
    auto applied =
        read_rows(*database, "SELECT TODOCKEY, KOAMT FROM " + prefix +
                                 "KNOCKOFF WHERE FROMDOCKEY = " + std::to_string(own_key));
    if (applied) {
      const Rows* found = &*applied;
      for (const auto& row : found->rows) {
        own.emplace_back(std::get<std::int64_t>(row[0]), units_of(row[1], 2));
      }
    }
  }
  for (const auto& row : rows->rows) {
    const std::int64_t key = std::get<std::int64_t>(row[1]);
    std::int64_t outstanding = units_of(row[6], 2);
    std::int64_t applied = 0;
    for (const auto& [to, amount] : own) {
      if (to == key) applied += amount;
    }
    // What this document applies to a target is added back unless this document is cancelled: an
    // OUTSTANDING of 70.00 with 30.00 applied here shows 100.00, with 30.00 marked.
    if (applied != 0 && !own_cancelled) outstanding += applied;
    // Rows with nothing outstanding and nothing applied by this document are dropped; a negative
    // outstanding is kept.
    if (outstanding == 0 && applied == 0) continue;
    std::vector<Value> line(section->fields.size());
    section->rows.push_back(std::move(line));
    const std::size_t at = section->rows.size() - 1;
    section->set(at, "DOCTYPE", row[0]);
    section->set(at, "DOCKEY", row[1]);
    section->set(at, "DOCNO", row[2]);
    section->set(at, "DOCDATE", row[3]);
    section->set(at, "DUEDATE", row[4]);
    section->set(at, "DOCAMT", numeric_value(units_of(row[5], 2), 2));
    section->set(at, "OUTSTANDING", numeric_value(outstanding, 2));
    // Unmarked rows get an empty KOAMT, not zero.
    section->set(at, "KOAMT", applied != 0 ? numeric_value(applied, 2) : Value{});
    section->set(at, "KNOCKOFF", applied != 0);
  }
}

}  // namespace tallyra::sim
