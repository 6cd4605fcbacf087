// Transfers: a line copied from an earlier document (a quotation into an order, an order into an
// invoice, ...) takes only what is left of the line it came from, that is its quantity less what
// the later documents that are not cancelled took from it.
#pragma once

#include <cstddef>

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// While a copied line is posted: a quantity above what is left of its source line is cut to it.
void limit_transferred_quantity(BizRecord& record, Database& database, Section& detail,
                                std::size_t row);

// Before a save: copied lines whose source line has nothing left are dropped; when that leaves no
// line, the refusal naming the source document.
Status drop_lines_with_nothing_left(BizRecord& record, Database& database);

}  // namespace tallyra::sim
