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
#include "tallyr/app_slot.h"
#include "tallyr/write_guard.h"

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

// BizObjects.Find(object_name), New, `fill`, Save, then one member per key field, named as the
// list spells it, holding the saved field's value. Success ends with Close; a failure after the
// object was had with Cancel and Close (their own failures ignored). `mark` is set right before
// Save.
Result<Json> save_new_biz_object(platform::ComObject& app, std::string_view object_name,
                                 std::span<const std::string_view> key_fields, const FillFn& fill,
                                 WriteMark& mark);

// What the answer says when the connection was lost once the record had been handed to Save: the
// record's words ("sales invoice IV-00012") and how to look for it ("look for it with ...").
struct StoredCheck {
  std::string record;
  std::string how_to_look;
};

// How to look for a document of `type` ("SL_IV") whose save may have gone through: by its number
// with get_record when the caller gave one, else among the customer's documents with `listing`
// (the read tool that lists them), then by number.
StoredCheck document_stored_check(std::string_view words, std::string_view type,
                                  const std::string& doc_no, const std::string& customer,
                                  std::string_view listing);

// "The connection to Tallyra was lost after the {record} was sent to be saved, so it may have
// been stored. Before trying again, {how_to_look}."
std::string maybe_stored_message(const StoredCheck& check);

// The job of a posting tool: logs in and runs `save_new_biz_object`; after a lost connection
// reported before Save it logs in afresh and runs the whole save once more. A lost connection
// reported by Save or by the read-back is never run again: it is answered with
// `maybe_stored_message` (a Com error keeping its code).
Result<Json> run_new_record_job(AppSlot& slot, std::string_view object_name,
                                std::span<const std::string_view> key_fields, const FillFn& fill,
                                const StoredCheck& check);

}  // namespace tallyra
