// What a receivable or payable document still had open on a given day. The document keeps only
// what is paid off today (PAYMENTAMT); the knock-offs record each payment, credit note and
// contra with its date, so those dated after the day are added back. Knock-offs of cancelled
// documents paid nothing off and are left out.
#pragma once

#include <string>
#include <string_view>

#include "tools/party.h"

namespace tallyra {

// Whether the amounts are those open on the day asked, or as the documents stand today (when
// the knock-offs cannot be read).
enum class OpenAmounts { kOnTheDay, kAsStoredToday };

// A derived table of (TODOCKEY, LATER): per document of type `doc_type` (IV, DN, PI or SD), the
// sum of its live knock-offs dated after `day` (a quoted DATE literal's text, e.g. '2026-06-30').
std::string knocked_off_after_sql(Party party, std::string_view doc_type, const std::string& day);

// The open amount of the document aliased `d`, with the derived table above joined as `l`:
// "d.DOCAMT - d.PAYMENTAMT + COALESCE(l.LATER, 0)"; as stored today: "d.DOCAMT - d.PAYMENTAMT".
std::string open_amount_sql(std::string_view d, OpenAmounts amounts);

// " LEFT JOIN (<knocked_off_after_sql>) l ON l.TODOCKEY = <d>.DOCKEY", or "" as stored today.
std::string later_knock_offs_join(Party party, std::string_view doc_type, std::string_view d,
                                  const std::string& day, OpenAmounts amounts);

// The note of an answer whose amounts are as stored today although an earlier day was asked.
std::string open_today_note(std::string_view as_at);

}  // namespace tallyra
