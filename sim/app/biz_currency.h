// The application's rules of a document's currency and rate: a document is in its party's
// currency, a document in the company's own currency is at the rate 1, and a rate is above zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// The company's own currency, the one every LOCAL amount is in.
inline constexpr std::string_view kHomeCurrency = "MYR";
// A rate of 1 in units of 10^-8.
inline constexpr std::int64_t kRateOne = 100000000;

// A currency code as a code field keeps it: without the blanks (Unicode White_Space) around it.
std::string currency_code(std::string_view code);

// The currency a code names, as every rule reads it (the party check, the rate look-up, the
// ledger lines): the code as kept, and the company's own currency for an empty code or the
// application's empty marker "----".
std::string currency_of(std::string_view code);

// The refusal ("Currency XYZ not found.") of a code that names no currency of CURRENCY.
Status check_currency_known(Database& db, std::string_view code);

// A value put into CURRENCYRATE: empty (the currency's rate is then taken) or above zero.
Status check_rate(const Value& rate);

// A document before it is saved: its rate above zero, its currency its party's and one of
// CURRENCY, and the rate 1 when that is the company's own currency. A cancelled document posts
// nothing and is not checked.
Status check_currency(Database& db, BizRecord& record);

}  // namespace tallyra::sim
