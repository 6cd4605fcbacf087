// Finding one stored record from what the caller wrote, and the few header fields that identify
// it. Both run on the COM worker thread inside a job.
#pragma once

#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "records/record_types.h"

namespace tallyra {

// The type's business object, open on the one record named by `reference` (a document number, or
// a code), or on none. Tried in turn, from the strictest match to the loosest, each once: the
// reference exactly as given, then upper-cased; the same two for the reference trimmed (when it
// has white space around it). Only then, for items and masters, the code as the company stores it,
// matched by the database without regard to case, for the reference as given, then trimmed: one
// stored code opens, none goes on to the next form, more than one is refused with the Message
// "{label} {reference} matches more than one record: {code}, {code}. Give the code exactly as it
// is stored." (each shown as `shown_reference` shows it). A failed look-up ends the search: a lost
// connection as it is, any other failure as "{label} {reference} could not be looked up by its
// stored code: {its text}". None opens: the Message "{label} {trimmed reference} was not found".
// A reference of white space alone has no stored-code look-up.
// The caller owns the object and ends its work with Close (after Cancel where its work failed).
// Any COM failure ends the search at once with that error (the look-up's worded as above), and
// nothing is left open.
Result<platform::ComRef> open_record(platform::ComObject& app, const RecordType& type,
                                     std::string_view reference);

// The current header row's DOCKEY, CODE, COMPANYNAME, DOCNO, DOCDATE, DESCRIPTION, DOCAMT and
// CANCELLED (exact names), in the header's field order; empty and null values left out.
Result<Json> record_summary(platform::ComObject& business_object);

}  // namespace tallyra
