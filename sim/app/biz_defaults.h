// What the application derives on a document from its party and the code tables while it is
// filled: the exchange rate from CURRENCY and the due date from TERMS. A value the caller put
// into the field itself is never overwritten.
#pragma once

#include <cstdint>
#include <string_view>

#include "sim/app/biz_record.h"

namespace tallyra::sim {

// CURRENCYRATE of the document in units of 10^-8 (4.4375 is 443750000); 1 when it has none.
std::int64_t document_rate(const Section& main);

// After the caller put `field` into the document's main row: remembers that the caller gave it
// and, when its value `changed`, derives again what depends on it (the rate on CODE and
// CURRENCYCODE, the due date on CODE, DOCDATE and TERMS) and the home-currency amount.
void after_header_put(BizRecord& record, Database& database, std::string_view field, bool changed);

// Before a save: a document whose rate was cleared takes its currency's rate.
void fill_missing_rate(BizRecord& record, Database& database);

// Before a save: a document with terms and a due date but no due date gets its date plus the
// term's days.
void fill_missing_due_date(BizRecord& record, Database& database);

}  // namespace tallyra::sim
