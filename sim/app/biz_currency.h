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

// A currency code as the rules compare it: trimmed of blanks, and the company's own currency for
// an empty code or the application's empty marker "----".
std::string currency_of(std::string_view code);

// A value put into CURRENCYRATE: empty (the currency's rate is then taken) or above zero.
Status check_rate(const Value& rate);

// A document before it is saved: its rate above zero, its currency its party's, and the rate 1
// when that is the company's own currency. A cancelled document posts nothing and is not checked.
Status check_currency(Database& db, BizRecord& record);

}  // namespace tallyra::sim
