/*
 * Keeps the SQL and the C++ readings of a document's currency in step: both trim the code and both
 * treat the empty marker, an empty code and null as the home currency. The codes read this way are
 * collected in a CurrencySet, from which mixed_currencies_note builds a note only for two or more
 * currencies. join_notes combines that note with others.
 */
#include "tools/mixed_currencies.h"

#include "text/unicode.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

// The application's mark for an empty choice.
constexpr std::string_view kEmptyMarker = "----";

}  // namespace

std::string document_currency_sql(std::string_view column) {
  // The inner NULLIF turns '' into null and the outer one turns '----' into null; COALESCE then
  // gives the home code. Example: ' USD ' gives 'USD' and '----' gives 'MYR'.
  return "COALESCE(NULLIF(NULLIF(TRIM(" + std::string(column) + "), ''), " +
         quote_sql(kEmptyMarker) + "), " + quote_sql(kHomeCurrency) + ")";
}

std::string document_currency(const Json& value) {
  if (!value.is_string()) return std::string(kHomeCurrency);
  const std::string_view code = text::trim(value.get_ref<const std::string&>());
  if (code.empty() || code == kEmptyMarker) return std::string(kHomeCurrency);
  return std::string(code);
}

std::string mixed_currencies_note(const CurrencySet& currencies) {
  // One currency alone, the home one included, needs no note.
  if (currencies.size() < 2) return "";
  std::string names;
  for (const std::string& code : currencies) {
    // A separator goes before every code except the first; the set is sorted, so the note reads
    // "MYR, USD".
    if (!names.empty()) names += ", ";
    names += code;
  }
  return "Amounts are in each document's own currency (" + names +
         "); the totals add them as they stand.";
}

std::string join_notes(std::string first, std::string_view second) {
  // Example: ("A.", "B.") gives "A. B."; ("", "B.") gives "B.".
  if (second.empty()) return first;
  if (!first.empty()) first += ' ';
  first += second;
  return first;
}

}  // namespace tallyra
