// Storing one new record through the application's own business object: New, the tool's fill
// routine, Save, then the record's key fields read back as the application stored them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "tallyr/write_guard.h"
#include "tallyr/write_path.h"

namespace tallyra {

// Writes the new record's fields into the business object after its New. It looks its sections
// up itself and never calls New, Save, Cancel or Close; its error ends the save unchanged.
using FillFn = std::function<Status(platform::ComObject& business_object)>;

// The fields read back after a save, in the order of the answer.
inline constexpr std::string_view CUSTOMER_KEY_FIELDS[] = {"CODE", "COMPANYNAME"};
inline constexpr std::string_view INVOICE_KEY_FIELDS[] = {"DOCKEY", "DOCNO", "CODE", "DOCDATE",
                                                          "DOCAMT"};
inline constexpr std::string_view PAYMENT_KEY_FIELDS[] = {"DOCKEY",  "DOCNO",  "CODE",
                                                          "DOCDATE", "DOCAMT", "UNAPPLIEDAMT"};

// BizObjects.Find(object_name), New, `fill`, then Save and one member per key field, named as the
// list spells it, holding the saved field's value (`commit_and_read`: a key field that cannot be
// read after a successful Save is left out, and the answer says the summary could not be read).
// The object ends itself: Close after the Save, Cancel and Close on any failure before it.
Result<Json> save_new_biz_object(platform::ComObject& app, std::string_view object_name,
                                 std::span<const std::string_view> key_fields, const FillFn& fill,
                                 WriteMark& mark);

// Where to look for a document of `type` ("SL_IV") whose save may have gone through: by its
// number with get_record when the caller gave one, else among the customer's documents with
// `listing` (the read tool that lists them), then by number.
WhereToLook document_stored_check(std::string_view words, std::string_view type,
                                  const std::string& doc_no, const std::string& customer,
                                  std::string_view listing);

// The write job of a posting tool: `save_new_biz_object` on the application, answered as every
// write is (see tallyr/write_path.h).
WriteJob new_record_job(std::string_view object_name, std::span<const std::string_view> key_fields,
                        FillFn fill, WhereToLook where);

}  // namespace tallyra
