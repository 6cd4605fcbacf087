/*
 * Checks business records before they are kept. check_put screens single main-section values as
 * they are set, check_posted_row checks a detail or knock-off row as it is posted, and
 * check_document checks the whole document. check_party_kept refuses changes of party, currency or
 * rate once knock-offs link the document. Money is held in whole units of two decimals, quantities
 * and prices in four, and rates in eight. Line totals are computed exactly in long double before
 * bounded_units and units_in_range decide whether they fit. Due dates and knock-off links are
 * looked up in the database.
 */
#include "sim/app/biz_checks.h"

#include <cstdlib>
#include <string_view>

#include "sim/app/biz_currency.h"
#include "sim/app/biz_defaults.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"
#include "sim/app/value_bounds.h"
#include "text/unicode.h"

namespace tallyra::sim {
namespace {

// Refuses C0 bytes, DEL, and the C1 range encoded as C2 80 to C2 9F. The continuation bytes of
// other characters are all 0x80 or above, so they never trip the first test. For example, "A\tB"
// fails at the tab.
bool is_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// A missing field or a value that is not a bool counts as false.
bool flag(const Section& section, std::size_t row, std::string_view name) {
  const auto* value = std::get_if<bool>(&section.get(row, name));
  return value != nullptr && *value;
}

bool cancelled(BizRecord& record) {
  return flag(record.main(), record.main().position, "CANCELLED");
}

// What a line comes to before its discount, exactly, in cents: quantity times price.
long double exact_gross_amount(const Section& detail, std::size_t row) {
  // Four decimals times four gives eight, and dividing by 1000000 leaves cents. For example, QTY
  // 2.5 (25000) times UNITPRICE 3.00 (30000) gives 750000000, divided gives 750 cents, which is
  // 7.50.
  const long double qty = static_cast<long double>(units_of(detail.get(row, "QTY"), 4));
  const long double price = static_cast<long double>(units_of(detail.get(row, "UNITPRICE"), 4));
  return qty * price / 1000000.0L;
}

// What a line comes to before tax, exactly, in cents: quantity times price less the discount,
// quantity times cost for stock lines, else the amount given.
long double exact_line_amount(const Section& detail, std::size_t row) {
  // A negative field() means the column is absent. Lines with a price come first, then stock lines
  // with both cost and quantity, and otherwise the stored AMOUNT is used.
  if (detail.field("UNITPRICE") >= 0) {
    return exact_gross_amount(detail, row) -
           static_cast<long double>(units_of(detail.get(row, "DISCAMT"), 2));
  }
  if (detail.field("UNITCOST") >= 0 && detail.field("QTY") >= 0) {
    const long double qty = static_cast<long double>(units_of(detail.get(row, "QTY"), 4));
    const long double cost = static_cast<long double>(units_of(detail.get(row, "UNITCOST"), 4));
    // The fraction is kept: 10 units at cost 1.2345 give 100000 times 12345 divided by 1000000,
    // which is 1234.5 cents; callers pass the result through bounded_units.
    return qty * cost / 1000000.0L;
  }
  return static_cast<long double>(units_of(detail.get(row, "AMOUNT"), 2));
}

// A line's discount: none below zero, and none above what the line comes to before it.
Status check_discount(const Section& detail, std::size_t row, const std::string& where) {
  // Lines without a price or discount column have no discount to check.
  if (detail.field("UNITPRICE") < 0 || detail.field("DISCAMT") < 0) return Ok{};
  const std::int64_t discount = units_of(detail.get(row, "DISCAMT"), 2);
  if (discount < 0) {
    return ToolError::input("DISCAMT can't be negative, got " + sql_money(discount) + where + ".");
  }
  const std::int64_t gross = bounded_units(exact_gross_amount(detail, row));
  // The discount > 0 test lets a zero discount through even when gross is negative, as on a line
  // with a negative quantity.
  if (discount > 0 && discount > gross) {
    return ToolError::input("DISCAMT can't be more than the line's amount before discount (" +
                            units_text(static_cast<long double>(gross), 2) + "), got " +
                            sql_money(discount) + where + ".");
  }
  return Ok{};
}

// A line at the document's `rate`: its discount, and its amounts in the document's currency and
// in the company's within their columns.
Status check_line(const Section& detail, std::size_t row, std::int64_t rate) {
  // Line numbers in messages count from one.
  const std::string where = " (line " + std::to_string(row + 1) + ")";
  if (Status checked = check_discount(detail, row, where); !checked) return checked;
  const long double amount = exact_line_amount(detail, row);
  const std::int64_t cents = bounded_units(amount);
  // The range is tested on the rounded cents, but the message shows the exact amount.
  if (!units_in_range(cents)) return out_of_range("AMOUNT", 2, units_text(amount, 2), where);
  const std::int64_t tax = units_of(detail.get(row, "TAXAMT"), 2);
  if (!units_in_range(tax)) return out_of_range("TAXAMT", 2, units_text(tax, 2), where);
  // LOCALAMOUNT is checked from the computed cents, not the stored AMOUNT; each pair goes to
  // check_home_amount with the document rate.
  const std::pair<const char*, std::int64_t> home[] = {
      {"LOCALAMOUNT", cents},
      {"LOCALTAXAMT", tax},
      {"LOCALDR", units_of(detail.get(row, "DR"), 2)},
      {"LOCALCR", units_of(detail.get(row, "CR"), 2)}};
  for (const auto& [field, units] : home) {
    if (Status held = check_home_amount(field, units, rate, where); !held) return held;
  }
  return Ok{};
}

Status check_knock_off(BizRecord& record, const Section& knock_off, std::size_t row) {
  // Rows that are not ticked for knock-off are skipped entirely.
  if (!flag(knock_off, row, "KNOCKOFF")) return Ok{};
  const std::string docno = text_of(knock_off.get(row, "DOCNO"));
  const std::int64_t amount = units_of(knock_off.get(row, "KOAMT"), 2);
  if (amount <= 0) {
    return ToolError::input("Knock-off amount for " + docno + " must be greater than zero.");
  }
  // A cancelled document's knock-offs take nothing, so they need not fit.
  const std::int64_t outstanding = units_of(knock_off.get(row, "OUTSTANDING"), 2);
  if (amount > outstanding && !cancelled(record)) {
    return ToolError::input("Knock-off amount for " + docno + " (" + sql_money(amount) +
                            ") exceeds its outstanding amount (" + sql_money(outstanding) + ").");
  }
  // Every ticked row is summed, this one included, so a row that fits its own outstanding amount
  // can still fail because of the whole set. This sum check applies to cancelled documents too.
  std::int64_t sum = 0;
  for (std::size_t other = 0; other < knock_off.rows.size(); ++other) {
    if (flag(knock_off, other, "KNOCKOFF")) {
      sum = add_units(sum, units_of(knock_off.get(other, "KOAMT"), 2));
    }
  }
  // For example, two ticked rows of 60.00 against a DOCAMT of 100.00 add to 120.00 and fail.
  const std::int64_t total = units_of(record.main().get("DOCAMT"), 2);
  if (sum > total) {
    return ToolError::input("Knock-off amounts (" + sql_money(sum) +
                            ") exceed the document amount (" + sql_money(total) + ").");
  }
  return Ok{};
}

bool trading(Posting posting) {
  return posting == Posting::kSale || posting == Posting::kCashSale ||
         posting == Posting::kSaleReturn || posting == Posting::kPurchase ||
         posting == Posting::kCashPurchase || posting == Posting::kPurchaseReturn;
}

// The due date that the document's terms give, when it has terms and no due date of its own.
Status check_due_date(Database& db, BizRecord& record) {
  Section& main = record.main();
  const Column due{"DUEDATE", ColumnKind::kDate};
  // A due date already given as a day number is only passed to check_day; terms are not consulted.
  if (const auto* given = std::get_if<double>(&main.get("DUEDATE"))) return check_day(due, *given);
  // A due date applies when main has a DUEDATE column or the type posts to a ledger table.
  const bool has_due = main.field("DUEDATE") >= 0 || !record.type.ledger_table.empty();
  const auto* day = std::get_if<double>(&main.get("DOCDATE"));
  const std::string terms = text_of(main.get("TERMS"));
  if (!has_due || day == nullptr || terms.empty()) return Ok{};
  // A missing TERMS row or a TERMDAYS that is not an integer leaves the due date unchecked.
  auto found = first_row(db, "SELECT TERMDAYS FROM TERMS WHERE CODE = " + sql_text(terms));
  const auto* days = found ? std::get_if<std::int64_t>(&(*found)[0].second) : nullptr;
  if (days == nullptr) return Ok{};
  // For example, DOCDATE day 45000 with 30 term days checks day 45030.
  return check_day(due, *day + static_cast<double>(*days));
}

}  // namespace

std::string master_label(const BizType& type) {
  switch (type.family) {
    case BizFamily::kParty:
      return std::string(party_word(type.party));
    case BizFamily::kItem:
      return "Item";
    case BizFamily::kAccount:
      return "Account";
    default:
      return "Code";
  }
}

std::string master_code_word(const BizType& type) {
  // Code tables say "Code" rather than "Code code".
  return type.family == BizFamily::kCodeTable ? "Code" : master_label(type) + " code";
}

Status check_code_text(const std::string& what, const std::string& text) {
  // Text made only of whitespace counts as empty.
  if (text::trim(text).empty()) return ToolError::input(what + " can't be empty.");
  if (is_control(text)) return ToolError::input(what + " can't contain control characters.");
  return Ok{};
}

// Only a text value put into the main section's CURRENCYCODE is replaced by currency_code's
// result, and an empty result stores an empty Value. Every other value passes unchanged.
Value kept_put(const Section& section, std::size_t field, Value value) {
  const auto* text = std::get_if<std::string>(&value);
  if (section.name != kMainSection || text == nullptr ||
      section.fields[field].name != "CURRENCYCODE") {
    return value;
  }
  std::string code = currency_code(*text);
  return code.empty() ? Value{} : Value{std::move(code)};
}

Status check_put(const BizRecord& record, const Section& section, std::size_t field,
                 const Value& value) {
  // Only main-section fields are screened here; detail and knock-off rows are checked when posted.
  if (section.name != kMainSection) return Ok{};
  const std::string& name = section.fields[field].name;
  const BizType& type = record.type;
  // The rate is checked whatever kind of value it is, before the text test below.
  if (type.family == BizFamily::kDocument && name == "CURRENCYRATE") return check_rate(value);
  const auto* text = std::get_if<std::string>(&value);
  if (text == nullptr) return Ok{};
  if (type.family == BizFamily::kDocument) {
    // The literal <<New>> is let through without checking.
    if (name == "DOCNO" && *text != "<<New>>") return check_code_text("Document number", *text);
    // A document's CODE is checked only when the document type has a party side.
    if (name == "CODE" && type.party != PartySide::kNone) {
      return check_code_text(std::string(party_word(type.party)) + " code", *text);
    }
    return Ok{};
  }
  if (name == "CODE") return check_code_text(master_code_word(type), *text);
  return Ok{};
}

Status check_posted_row(BizRecord& record, const Section& section) {
  // An eof section has no current row to check.
  if (section.eof()) return Ok{};
  if (section.name == kDetailSection) {
    return check_line(section, section.position, document_rate(record.main()));
  }
  if (section.name == kKnockOffSection) return check_knock_off(record, section, section.position);
  return Ok{};
}

Status check_document(Database& db, BizRecord& record) {
  const BizType& type = record.type;
  Section& main = record.main();
  if (main.field("DOCNO") >= 0) {
    const std::string docno = text_of(main.get("DOCNO"));
    if (!docno.empty() && docno != "<<New>>") {
      if (Status checked = check_code_text("Document number", docno); !checked) return checked;
    }
  }
  const std::int64_t rate = document_rate(main);
  const Section* detail = record.section(kDetailSection);
  long double total = 0;
  // Offsetting lines are caught here. Lines of +500.00 and -500.00 give a total of 0 but a spread
  // of 1000.00, so huge lines that cancel out are refused even when the total fits.
  long double spread = 0;  // every line's amounts added as if all were positive
  if (detail != nullptr) {
    for (std::size_t row = 0; row < detail->rows.size(); ++row) {
      if (Status checked = check_line(*detail, row, rate); !checked) return checked;
      const long double amount = static_cast<long double>(units_of(detail->get(row, "AMOUNT"), 2));
      const long double tax = static_cast<long double>(units_of(detail->get(row, "TAXAMT"), 2));
      const long double dr = static_cast<long double>(units_of(detail->get(row, "DR"), 2));
      const long double cr = static_cast<long double>(units_of(detail->get(row, "CR"), 2));
      // Lines with a DR column add DR alone; other lines add amount plus tax.
      total += detail->field("DR") >= 0 ? dr : amount + tax;
      spread += std::abs(amount) + std::abs(tax) + std::abs(dr) + std::abs(cr);
    }
    if (!units_in_range(bounded_units(total))) {
      return out_of_range("DOCAMT", 2, units_text(total, 2));
    }
    if (!units_in_range(bounded_units(spread))) {
      return ToolError::input("The lines of the document add up to more than " + units_limit(2) +
                              " either way.");
    }
  }
  // The stored DOCAMT is range-checked on its own and is not compared with the computed total.
  const std::int64_t amount = units_of(main.get("DOCAMT"), 2);
  if (!units_in_range(amount)) return out_of_range("DOCAMT", 2, sql_money(amount));
  if (Status held = check_home_amount("LOCALDOCAMT", amount, rate); !held) return held;
  if (Status checked = check_due_date(db, record); !checked) return checked;
  // The range and due-date checks above apply to cancelled documents too; the rules below apply
  // only to live ones.
  if (cancelled(record)) return Ok{};  // a cancelled document posts nothing
  // An empty line list is refused only when the document has a detail section.
  if (type.posting != Posting::kNone && detail != nullptr && detail->rows.empty()) {
    return ToolError::input("The document needs at least one line.");
  }
  if (trading(type.posting) && amount < 0) {
    return ToolError::input("DOCAMT can't be negative, got " + sql_money(amount) + ".");
  }
  // Fewer than one unit means below 0.01.
  if ((type.posting == Posting::kMoneyIn || type.posting == Posting::kMoneyOut) && amount < 1) {
    return ToolError::input("DOCAMT must be at least 0.01, got " + sql_money(amount) + ".");
  }
  return Ok{};
}

Status check_party_kept(Database& db, const BizType& type, std::int64_t key, const Section& main) {
  if (type.party == PartySide::kNone) return Ok{};
  // The stored copy is read by key; when no row is found, as for an unsaved document, nothing is
  // checked.
  auto stored =
      first_row(db, "SELECT CODE, CURRENCYCODE, DOCNO, CURRENCYRATE FROM " +
                        std::string(type.table) + " WHERE DOCKEY = " + std::to_string(key));
  if (!stored) return Ok{};
  const bool same_party = text_of((*stored)[0].second) == text_of(main.get("CODE"));
  // An absent column counts as unchanged, and both currencies are compared through currency_of.
  const bool same_currency =
      main.field("CURRENCYCODE") < 0 ||
      currency_of(text_of((*stored)[1].second)) == currency_of(text_of(main.get("CURRENCYCODE")));
  // The rate booked what the knock-offs settled, and their exchange difference with it.
  const bool same_rate = main.field("CURRENCYRATE") < 0 ||
                         units_of((*stored)[3].second, 8) == units_of(main.get("CURRENCYRATE"), 8);
  if (same_party && same_currency && same_rate) return Ok{};
  const std::string table = type.party == PartySide::kSupplier ? "AP_KNOCKOFF" : "AR_KNOCKOFF";
  const std::string docno = text_of((*stored)[2].second);
  const std::string party(party_noun(type.party));
  // The message names only the rate when party and currency both match.
  const std::string kept = same_party && same_currency
                               ? "; its exchange rate can't be changed."
                               : "; its " + party + " and currency can't be changed.";
  if (first_row(
          db, "SELECT FIRST 1 KOKEY FROM " + table + " WHERE TODOCKEY = " + std::to_string(key))) {
    return ToolError::input("Document " + docno + " has been knocked off by other documents" +
                            kept);
  }
  if (first_row(db, "SELECT FIRST 1 KOKEY FROM " + table +
                        " WHERE FROMDOCKEY = " + std::to_string(key))) {
    return ToolError::input("Document " + docno + " knocks off other documents" + kept);
  }
  return Ok{};
}

}  // namespace tallyra::sim
