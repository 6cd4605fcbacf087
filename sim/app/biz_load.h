// Loading a stored record into a business object: Open by the Code or DocKey parameter, and
// FindKeyByRef, which finds a record's key by the exact (case-sensitive) value of a field.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// Loads the record that the parameters select. True when found (the record is then being
// browsed), false when not (every section is empty); the error when the database fails.
Result<bool> load_record(BizRecord& record);

// Loads the record with this key (DOCKEY, or CODE for types keyed by code).
Result<bool> load_by_key(BizRecord& record, const Value& key);

// The key of the record whose `field` (DocNo, Code ...) is exactly `text`: DOCKEY for types that
// have one, else CODE; null when there is none. An error for an unknown field.
Result<Value> find_key_by_ref(BizRecord& record, std::string_view field, std::string_view text);

// Whether a type keys its records by DOCKEY (documents, items, accounts) rather than by CODE.
bool keyed_by_dockey(const BizType& type);

}  // namespace tallyra::sim
