// What the application does while a record is being filled, before it is saved: a new record's
// defaults, the party's details and open documents when CODE is written, and each line's amounts
// and the document's totals when a line is posted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/app/biz_record.h"

namespace tallyra::sim {

// New: every section emptied, MainDataSet given one row with the defaults, being inserted.
void start_new(BizRecord& record);

// After a field of the current row of `section` was put; `before` is its earlier value.
void after_put(BizRecord& record, Section& section, std::size_t field, const Value& before);

// After the current row of `section` was posted (or a row deleted): line amounts and totals.
void after_post(BizRecord& record, Section& section);

// Recomputes a line's AMOUNT, TAXAMT and the rest from its quantity, price and tax code, filling
// an item line's defaults from the item.
void compute_line(BizRecord& record, Section& detail, std::size_t row);

// Recomputes DOCAMT (and LOCALDOCAMT, UNAPPLIEDAMT) from the lines and the knock-offs.
void compute_totals(BizRecord& record);

// Lists the party's open documents in cdsKnockOff; those that the record `own_key` knocks off
// (from the knock-off table) come marked, with their amounts.
void fill_knock_off(BizRecord& record, const std::string& code, std::int64_t own_key,
                    bool own_cancelled);

}  // namespace tallyra::sim
