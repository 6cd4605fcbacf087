/*
 * Derives a document's exchange rate from CURRENCY and its due date from TERMS while its header is
 * filled, and fills either again before a save if it was left empty. record.given lists the header
 * fields the caller put itself. after_header_put adds each put field to it and derives only fields
 * not listed there, so a caller's own rate or due date survives later changes to CODE,
 * CURRENCYCODE, DOCDATE or TERMS. The fill_missing_ functions ignore given and act only on an
 * empty field.
 */
#include "sim/app/biz_defaults.h"

#include <algorithm>
#include <string>

#include "sim/app/biz_currency.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {
namespace {

bool given(const BizRecord& record, std::string_view field) {
  return std::find(record.given.begin(), record.given.end(), field) != record.given.end();
}

bool has(const Section& main, std::string_view field) { return main.field(field) >= 0; }

// The rate CURRENCY holds for the currency `code` names: the selling rate for what a customer
// owes, the buying rate for what is owed to a supplier; 1 for the company's own currency or an
// unknown one (which Save refuses).
std::int64_t currency_rate(Database& database, const std::string& code, PartySide side) {
  const std::string currency = currency_of(code);
  if (currency == kHomeCurrency) return kRateOne;
  // Any side other than supplier, kNone included, reads the selling rate.
  const char* column = side == PartySide::kSupplier ? "BUYINGRATE" : "SELLINGRATE";
  auto row = first_row(database, std::string("SELECT ") + column +
                                     " FROM CURRENCY WHERE CODE = " + sql_text(currency));
  // A currency missing from CURRENCY, or a stored rate of zero or below, falls back to kRateOne,
  // so the derived rate is always above zero; check_currency refuses the unknown currency at Save.
  if (!row) return kRateOne;
  const std::int64_t rate = units_of((*row)[0].second, 8);
  return rate > 0 ? rate : kRateOne;
}

// CURRENCYRATE: the rate of the document's currency.
void set_currency_rate(BizRecord& record, Database& database) {
  Section& main = record.main();
  const std::int64_t rate =
      currency_rate(database, text_of(main.get("CURRENCYCODE")), record.type.party);
  main.set("CURRENCYRATE", numeric_value(rate, 8));
}

void derive_rate(BizRecord& record, Database& database) {
  if (!has(record.main(), "CURRENCYRATE") || given(record, "CURRENCYRATE")) return;
  set_currency_rate(record, database);
}

// DUEDATE: DOCDATE plus the days of TERMS (none for no terms or unknown ones).
void set_due_date(BizRecord& record, Database& database) {
  Section& main = record.main();
  if (!has(main, "DUEDATE") || !has(main, "TERMS")) return;
  const auto* day = std::get_if<double>(&main.get("DOCDATE"));
  // A DOCDATE that is not held as a day number, an empty one for instance, leaves DUEDATE
  // unchanged.
  if (day == nullptr) return;
  std::int64_t days = 0;
  const std::string terms = text_of(main.get("TERMS"));
  if (!terms.empty()) {
    if (auto row =
            first_row(database, "SELECT TERMDAYS FROM TERMS WHERE CODE = " + sql_text(terms))) {
      if (const auto* found = std::get_if<std::int64_t>(&(*row)[0].second)) days = *found;
    }
  }
  // Days stay 0 for empty terms, an unknown code, or a TERMDAYS not held as an integer, so DUEDATE
  // then equals DOCDATE; day 45000 with 30-day terms gives 45030.
  main.set("DUEDATE", *day + static_cast<double>(days));
}

void derive_due_date(BizRecord& record, Database& database) {
  if (!given(record, "DUEDATE")) set_due_date(record, database);
}

}  // namespace

std::int64_t document_rate(const Section& main) {
  // Also gives 1 for an empty or non-positive rate, so conversions to the home currency never use
  // zero.
  if (main.rows.empty() || main.field("CURRENCYRATE") < 0) return kRateOne;
  const std::int64_t rate = units_of(main.get("CURRENCYRATE"), 8);
  return rate > 0 ? rate : kRateOne;
}

void after_header_put(BizRecord& record, Database& database, std::string_view field, bool changed) {
  if (record.main().rows.empty()) return;
  const std::string name(field);
  // Recorded before the changed test, so putting a field's own value again still marks it as given
  // and stops later derivation of it.
  if (!given(record, name)) record.given.push_back(name);
  if (!changed) return;
  const bool party = name == "CODE";
  // CODE counts as a change of currency and terms too, because after_put copies the party's
  // CURRENCYCODE and TERMS onto the header just before this runs.
  if (party || name == "CURRENCYCODE") derive_rate(record, database);
  if (party || name == "DOCDATE" || name == "TERMS") derive_due_date(record, database);
  // LOCALDOCAMT follows DOCAMT converted at document_rate whenever the amount, the rate or what
  // sets the rate changes.
  if (party || name == "CURRENCYCODE" || name == "CURRENCYRATE" || name == "DOCAMT") {
    Section& main = record.main();
    if (has(main, "LOCALDOCAMT")) {
      main.set(
          "LOCALDOCAMT",
          numeric_value(local_amount(units_of(main.get("DOCAMT"), 2), document_rate(main)), 2));
    }
  }
}

void fill_missing_rate(BizRecord& record, Database& database) {
  const Section& main = record.main();
  if (main.rows.empty() || !has(main, "CURRENCYRATE")) return;
  // Only an empty rate is filled; a given one stays, even a non-positive one, for check_rate to
  // refuse.
  if (!std::holds_alternative<std::monostate>(main.get("CURRENCYRATE"))) return;
  set_currency_rate(record, database);
}

void fill_missing_due_date(BizRecord& record, Database& database) {
  const Section& main = record.main();
  if (main.rows.empty() || !has(main, "DUEDATE")) return;
  if (!std::holds_alternative<std::monostate>(main.get("DUEDATE"))) return;
  set_due_date(record, database);
}

}  // namespace tallyra::sim
