// Answers whose totals add receivable or payable amounts: each document's amounts are in that
// document's own currency, so a total over documents in several currencies adds them as they
// stand. Such an answer names the currencies in a note.
//
// Documents in the company's home currency may carry its code, the application's empty marker
// "----", an empty text or null; all of them are counted as the home currency.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra {

// The company's home currency: the one the ledger's LOCAL* amounts are in.
inline constexpr std::string_view kHomeCurrency = "MYR";

// The currency codes found in one answer, sorted.
using CurrencySet = std::set<std::string, std::less<>>;

// The SQL expression of a document's currency code from `column` (e.g. "d.CURRENCYCODE"): the code
// trimmed of blanks, and the home currency's code for "----", an empty code or null.
std::string document_currency_sql(std::string_view column);

// The same for a value as a query returned it: a text is trimmed of white space, and "----", an
// empty text, null or any value that is not a text is the home currency.
std::string document_currency(const Json& value);

// "Amounts are in each document's own currency (MYR, USD); the totals add them as they stand."
// with the currencies in their order, or "" for fewer than two.
std::string mixed_currencies_note(const CurrencySet& currencies);

// `first` and `second` joined by one blank; either alone when the other is empty.
std::string join_notes(std::string first, std::string_view second);

}  // namespace tallyra
