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

// How the answer names a new record whose key fields can't be read back after its Save: the key
// fields the caller gave (the document number, the customer code), each standing in for one that
// could not be read, and where to look for the record.
struct CallerNaming {
  Json given = Json::object();
  WhereToLook where;
};

// BizObjects.Find(object_name), New, `fill`, then Save and one member per key field, named as the
// list spells it, holding the saved field's value (`commit_and_read`). When a key field cannot be
// read after a successful Save, the answer holds those that could be read, in the list's order, or
// in their place what `naming` gives, and the "summary_unavailable" note ends with where to look.
// The object ends itself: Close after the Save, Cancel and Close on any failure before it.
Result<Json> save_new_biz_object(platform::ComObject& app, std::string_view object_name,
                                 std::span<const std::string_view> key_fields, const FillFn& fill,
                                 const CallerNaming& naming, WriteMark& mark);

// A document of `type` ("SL_IV") for `customer` dated `doc_date`, named `doc_no` by the caller or
// numbered by the application (`no_number_given`: empty or "<<New>>"): its given DOCNO and CODE,
// and where to look for it: by its number with get_record when given, else among the customer's
// documents of that date with `listing` (the read tool that lists them), then by number. A number
// or code is shown as `shown_reference` shows it.
CallerNaming document_naming(std::string_view words, std::string_view type,
                             const std::string& doc_no, const std::string& customer,
                             std::string_view doc_date, std::string_view listing);

// The write job of a posting tool: `save_new_biz_object` on the application, answered as every
// write is (see tallyr/write_path.h); a lost connection after Save names the record as `naming`.
WriteJob new_record_job(std::string_view object_name, std::span<const std::string_view> key_fields,
                        FillFn fill, CallerNaming naming);

}  // namespace tallyra
