// Whether a master record's code is held by any other record, so that deleting it would leave
// that record pointing at nothing: a party by its documents and ledger lines, an item by the
// lines that move it, an account by ledger lines, lines, sub-accounts, parties, payment methods
// and tax codes, and a code table's code by the parties and documents that name it.
#pragma once

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// The application's refusal ("{label} {code} is in use and can't be deleted.") when the loaded
// master record is in use; the database's error when it cannot be read.
Status refuse_master_in_use(Database& db, BizRecord& record);

}  // namespace tallyra::sim
