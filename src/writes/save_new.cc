/*
 * Stores one new record through the application's business object, builds the naming used when its
 * key fields can't be read back, and wraps both into a posting tool's write job.
 * save_new_biz_object finds the write object, calls New and then the fill routine. It hands the
 * object to commit_and_read with two readers: a strict one, where the first field that fails fails
 * the answer, and a lenient one that keeps what it can read and takes the rest from the caller's
 * names. new_record_job captures everything in a closure, so the work runs whenever the write path
 * calls it.
 */
#include "writes/save_new.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "tallyr/variant_json.h"

namespace tallyra {
namespace {

// Reads the field's Value, then its DataType, which decides how field_value_to_json converts the
// value; the first step that fails returns its error unchanged.
Result<Json> read_key_field(platform::ComObject& main, std::string_view name) {
  Result<platform::ComRef> field = find_field(main, name);
  if (!field) return std::move(field).error();
  Result<platform::Variant> value = invoke(**field, "Value", 3);
  if (!value) return std::move(value).error();
  Result<std::int32_t> data_type = get_i32(**field, "DataType");
  if (!data_type) return std::move(data_type).error();
  return field_value_to_json(*value, *data_type);
}

// Every key field, or the first failure; with `lenient` the fields that fail are left out.
Result<Json> read_key_fields(platform::ComObject& business_object,
                             std::span<const std::string_view> key_fields, bool lenient) {
  Json summary = Json::object();
  Result<platform::ComRef> main = find_dataset(business_object, "MainDataSet");
  // In lenient mode a missing MainDataSet gives an empty object rather than an error, so the
  // lenient reader below never returns an error.
  if (!main) {
    if (lenient) return summary;
    return std::move(main).error();
  }
  // In lenient mode a field that fails is simply absent, so the summary can hold fewer members
  // than key_fields.
  for (const std::string_view name : key_fields) {
    Result<Json> value = read_key_field(**main, name);
    if (value) {
      summary[std::string(name)] = std::move(*value);
    } else if (!lenient) {
      return std::move(value).error();
    }
  }
  return summary;
}

// The key fields in the list's order: each as read, or else as the caller gave it.
Json named_as_given(const Json& read, std::span<const std::string_view> key_fields,
                    const Json& given) {
  Json out = Json::object();
  for (const std::string_view name : key_fields) {
    const std::string key(name);
    // A value read back wins over the caller's; a field neither read nor given is left out.
    // Example: read {DOCKEY: 5}, given {DOCNO: "IV-1", CODE: "C1"} with the invoice fields gives
    // DOCKEY 5, DOCNO "IV-1" and CODE "C1", with no DOCDATE or DOCAMT.
    if (auto it = read.find(key); it != read.end()) {
      out[key] = *it;
    } else if (auto from = given.find(key); from != given.end()) {
      out[key] = *from;
    }
  }
  return out;
}

}  // namespace

Result<Json> save_new_biz_object(platform::ComObject& app, std::string_view object_name,
                                 std::span<const std::string_view> key_fields, const FillFn& fill,
                                 const CallerNaming& naming, WriteMark& mark) {
  Result<WriteObject> object = find_write_object(app, object_name);
  if (!object) return std::move(object).error();
  // New must come first: fill writes into the record that New opens.
  if (Status made = call_method(**object, "New"); !made) return std::move(made).error();
  if (Status filled = fill(**object); !filled) return std::move(filled).error();
  return commit_and_read(
      *object, Commit::kSave, mark,
      [&](platform::ComObject& saved) { return read_key_fields(saved, key_fields, false); },
      [&](platform::ComObject& saved) {
        // Dereferencing without a check holds because read_key_fields with lenient true returns a
        // value on every path.
        return named_as_given(*read_key_fields(saved, key_fields, true), key_fields, naming.given);
      },
      naming.where.how_to_look);
}

CallerNaming document_naming(std::string_view words, std::string_view type,
                             const std::string& doc_no, const std::string& customer,
                             std::string_view doc_date, std::string_view listing) {
  CallerNaming naming;
  // no_number_given picks between naming by the caller's number and naming by customer and date.
  const bool numbered = !no_number_given(doc_no);
  if (numbered) naming.given["DOCNO"] = doc_no;
  naming.given["CODE"] = customer;
  if (numbered) {
    const std::string number = shown_reference(doc_no);
    // The description is `words`, a space, then the number as shown_reference renders it; the
    // look-up is get_record on that number.
    naming.where = {std::string(words) + " " + number, look_up_with_get_record(type, number, true)};
    return naming;
  }
  // Without a number, the record can only be found among the customer's documents of that date via
  // `listing`, then by the number found there.
  const std::string party = shown_reference(customer);
  naming.where = {std::string(words) + " for customer " + party,
                  "look for the one dated " + std::string(doc_date) + " with " +
                      std::string(listing) + " for customer " + party +
                      ", then by its number with get_record (record_type " + std::string(type) +
                      ")"};
  return naming;
}

WriteJob new_record_job(std::string_view object_name, std::span<const std::string_view> key_fields,
                        FillFn fill, CallerNaming naming) {
  // Read before `naming` is moved into the closure, after which its members can no longer be
  // relied on.
  WhereToLook where = naming.where;
  // The span is captured as a view, so the array it points into must outlive the job; the key
  // field arrays in save_new.h are namespace-scope constants.
  WriteWork work = [name = std::string(object_name), key_fields, fill = std::move(fill),
                    naming = std::move(naming)](platform::ComObject& app, WriteMark& mark) {
    return save_new_biz_object(app, name, key_fields, fill, naming, mark);
  };
  return WriteJob{WriteVerb::kSave, std::move(where), std::move(work)};
}

}  // namespace tallyra
