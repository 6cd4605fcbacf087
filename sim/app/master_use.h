// Whether a master record's code is held by any other record, so that deleting it would leave
// that record pointing at nothing: a party by its documents and ledger lines, an item by the
// lines that move it, an account by ledger lines, lines, sub-accounts, parties, payment methods
// and tax codes, and a code table's code by the parties and documents that name it. And whether a
// party's documents hold it to its currency.
#pragma once

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// The application's refusal ("{label} {code} is in use and can't be deleted.") when the loaded
// master record is in use; the database's error when it cannot be read.
Status refuse_master_in_use(Database& db, BizRecord& record);

// The application's refusal ("{Customer|Supplier} {code} has documents that are not cancelled;
// its currency can't be changed.") when the party being edited is saved in another currency than
// the stored one while any of its documents, of any kind, is not cancelled: each of them is in
// the party's currency, and would be refused at its next save. Cancelled documents post nothing
// and don't count. The database's error when it cannot be read.
Status refuse_currency_change(Database& db, BizRecord& record);

}  // namespace tallyra::sim
