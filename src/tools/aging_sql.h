// The SELECT statements of the aging figures: what each party owes, or is owed, spread over
// buckets of days past due as at one day.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/open_amounts.h"
#include "tools/party.h"

namespace tallyra {

// The amount columns of an aging row, in their order; the totals object has the same keys.
inline constexpr std::array<std::string_view, 6> kAgingAmountKeys = {
    "CURRENT_NOT_DUE", "DAYS_1_30", "DAYS_31_60", "DAYS_61_90", "OVER_90", "TOTAL"};

// The columns after TOTAL in a row of aging_sql that say which currencies the party's documents
// are in: the first and last code in sort order and how many there are. They are not part of the
// answer's rows.
inline constexpr std::array<std::string_view, 3> kAgingCurrencyKeys = {
    "CURRENCY_MIN", "CURRENCY_MAX", "CURRENCY_COUNT"};

// The documents that count, with their party code, due date, outstanding amount and currency
// (CURRENCYCODE, as document_currency_sql gives it): for a customer its invoices and debit notes
// (AR_IV, AR_DN), for a supplier its invoices and debit notes (AP_PI, AP_SD); not cancelled, dated
// on or before `as_at` (YYYY-MM-DD, already checked), with an amount outstanding on that day: what
// was knocked off after it is still open (or, with kAsStoredToday, the amount as the documents
// stand now). `code` is the party code exactly as it is to be compared (already trimmed and
// upper-cased by the caller); empty means every party.
std::string aging_documents_sql(Party party, std::string_view as_at, std::string_view code,
                                OpenAmounts amounts = OpenAmounts::kOnTheDay);

// One row per party code: CODE, COMPANYNAME, the five buckets and TOTAL, then the currency columns
// (kAgingCurrencyKeys), largest TOTAL first. Due on or after `as_at` is not yet due; a document
// without a due date counts in TOTAL only.
std::string aging_sql(Party party, std::string_view as_at, std::string_view code,
                      OpenAmounts amounts = OpenAmounts::kOnTheDay);

// One row per currency: CURRENCYCODE and the six amount columns summed over every party's
// documents in it (no row without documents). Used when the rows of aging_sql were cut at the
// row limit, so that the totals still cover every party, or when they cannot name every currency.
std::string aging_totals_sql(Party party, std::string_view as_at, std::string_view code,
                             OpenAmounts amounts = OpenAmounts::kOnTheDay);

}  // namespace tallyra
