/*
 * Enforces a document's currency rules before it is saved: the rate must be above zero, the
 * currency must be the party's and be listed in CURRENCY, and the home currency must carry the
 * rate 1. Every comparison goes through currency_of, which trims the code and reads blank or
 * "----" as the home currency. So a party stored with " USD " and a document in "USD" count as the
 * same currency.
 */
#include "sim/app/biz_currency.h"

#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"
#include "text/unicode.h"

namespace tallyra::sim {
namespace {

// Renders a rate held in units of 10^-8 as scale-8 text, used only in the refusal messages below.
std::string rate_text(std::int64_t units) { return std::get<std::string>(numeric_value(units, 8)); }

}  // namespace

std::string currency_code(std::string_view code) { return std::string(text::trim(code)); }

std::string currency_of(std::string_view code) {
  std::string kept = currency_code(code);
  // Both a blank code and the marker "----" read as the home currency, so a document with no
  // currency set is checked as a home-currency one.
  return kept.empty() || kept == "----" ? std::string(kHomeCurrency) : kept;
}

Status check_currency_known(Database& db, std::string_view code) {
  const std::string currency = currency_of(code);
  if (first_row(db, "SELECT CODE FROM CURRENCY WHERE CODE = " + sql_text(currency))) return Ok{};
  return ToolError::input("Currency " + currency + " not found.");
}

Status check_rate(const Value& rate) {
  if (std::holds_alternative<std::monostate>(rate)) return Ok{};
  const std::int64_t units = units_of(rate, 8);
  if (units > 0) return Ok{};
  return ToolError::input("CURRENCYRATE must be greater than zero, got " + rate_text(units) + ".");
}

Status check_currency(Database& db, BizRecord& record) {
  const Section& main = record.main();
  // A record with no main row, or a type without CURRENCYRATE, has no rate to check and passes.
  if (main.rows.empty() || main.field("CURRENCYRATE") < 0) return Ok{};
  const auto* cancelled = std::get_if<bool>(&main.get("CANCELLED"));
  if (cancelled != nullptr && *cancelled) return Ok{};
  if (Status checked = check_rate(main.get("CURRENCYRATE")); !checked) return checked;
  if (main.field("CURRENCYCODE") < 0) return Ok{};
  const std::string currency = currency_of(text_of(main.get("CURRENCYCODE")));
  const PartySide side = record.type.party;
  if (side != PartySide::kNone) {
    const std::string code = text_of(main.get("CODE"));
    auto party = first_row(db, "SELECT CURRENCYCODE FROM " + std::string(party_table(side)) +
                                   " WHERE CODE = " + sql_text(code));
    // A party code that finds no row leaves own equal to the document's currency, so an unknown
    // party is not refused here.
    const std::string own = party ? currency_of(text_of((*party)[0].second)) : currency;
    if (own != currency) {
      return ToolError::input("CURRENCYCODE must be " + own + ", the currency of " +
                              std::string(party_noun(side)) + " " + code + ", got " + currency +
                              ".");
    }
  }
  // Runs after the party match, so a mismatch is reported before a currency missing from CURRENCY.
  if (Status known = check_currency_known(db, currency); !known) return known;
  const std::int64_t rate = units_of(main.get("CURRENCYRATE"), 8);
  // A home-currency document must hold exactly kRateOne units; a rate of 4.4375 (443750000 units)
  // is refused.
  if (currency == kHomeCurrency && rate != kRateOne) {
    return ToolError::input("CURRENCYRATE must be 1 for a document in " + currency + ", got " +
                            rate_text(rate) + ".");
  }
  return Ok{};
}

}  // namespace tallyra::sim
