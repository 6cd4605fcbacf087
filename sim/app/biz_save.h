// Saving and deleting a business object's record: the application's validation, its document
// numbering, and the posting of the record into the tables that the company's reports read
// (the receivable or payable, GL_TRANS, knock-offs, the party's OUTSTANDING, the items' stock).
// Every save first takes out what the stored record had posted and then posts the new one, in
// one transaction, so the books balance after any sequence of saves, cancels and deletes.
#pragma once

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// Saves the record being inserted or edited; the application's refusal on failure (nothing is
// then stored). On success the saved record is loaded again and browsed.
Status save_record(BizRecord& record);

// Deletes the loaded record with everything it posted; the refusal on failure.
Status delete_record(BizRecord& record);

}  // namespace tallyra::sim
