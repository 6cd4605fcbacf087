// A document's ledger lines in the company's own currency: each line at the document's rate,
// balanced as the lines are, and the realised exchange difference of what the document knocks off
// at another rate.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/result.h"
#include "sim/app/biz_record.h"
#include "sim/db/posting_rules.h"

namespace tallyra::sim {

// A knock-off the document makes: (target table, target key, amount, target's document type).
using AppliedKnockOffs =
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::string>>;

// The lines of `lines` (in the document's currency) in the company's, at the document's rate.
// For knock-offs of documents booked at another rate, a line pair that clears the difference
// from the party's account against the exchange difference account is added to both `lines`
// (with no amount in the document's currency) and the answer. The refusal when the lines can't
// be balanced in the company's currency, or when a column can't hold what one comes to there.
Result<std::vector<LedgerLine>> home_currency_lines(Database& database, BizRecord& record,
                                                    std::vector<LedgerLine>& lines,
                                                    const AppliedKnockOffs& applied);

}  // namespace tallyra::sim
