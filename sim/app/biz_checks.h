// The application's checks of a record beyond its values' types: codes and document numbers, the
// rows of a section as they are posted, and a document as a whole before it is saved. A row is
// checked when it is posted and again at Save, so that a record built and read without saving
// (a preview) is refused where its Save would be, with the same message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/result.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

// The word a master type's messages use: Customer, Supplier, Item, Account, Code.
std::string master_label(const BizType& type);
// What its code is called: "Customer code" ... "Account code", and "Code" for a code table.
std::string master_code_word(const BizType& type);

// A code or document number: not blank, no control characters (C0, DEL, C1). `what` names it
// ("Customer code", "Document number").
Status check_code_text(const std::string& what, const std::string& text);

// A value about to be put into a field of the record's current row of `section`, as the field
// keeps it: a currency code without the blanks around it (nothing when only blanks are left), so
// that the code read back, stored and looked up is one code.
Value kept_put(const Section& section, std::size_t field, Value value);

// A value about to be put into a field of the record's current row of `section`.
Status check_put(const BizRecord& record, const Section& section, std::size_t field,
                 const Value& value);

// The current row of `section`, as it is posted: a line's discount from zero up to what the line
// comes to before it, the line's amounts within range in the document's currency and in the
// company's (at the document's rate), a knock-off's amount above zero and within what is
// outstanding and within the document's amount.
Status check_posted_row(BizRecord& record, const Section& section);

// A document before it is saved: its number, its lines' and total's range (in the company's
// currency too), that a document that posts has a line, that a sales or purchase total is not
// negative, that a payment or refund is at least a cent, and that its due date stays within the
// calendar.
Status check_document(Database& db, BizRecord& record);

// A stored document that knocks off others or is knocked off keeps its party, currency and rate.
Status check_party_kept(Database& db, const BizType& type, std::int64_t key, const Section& main);

}  // namespace tallyra::sim
