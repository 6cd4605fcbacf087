#include "writes/save_new.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "tallyr/variant_json.h"

namespace tallyra {
namespace {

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
  if (!main) {
    if (lenient) return summary;
    return std::move(main).error();
  }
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

}  // namespace

Result<Json> save_new_biz_object(platform::ComObject& app, std::string_view object_name,
                                 std::span<const std::string_view> key_fields, const FillFn& fill,
                                 WriteMark& mark) {
  Result<WriteObject> object = find_write_object(app, object_name);
  if (!object) return std::move(object).error();
  if (Status made = call_method(**object, "New"); !made) return std::move(made).error();
  if (Status filled = fill(**object); !filled) return std::move(filled).error();
  return commit_and_read(
      *object, Commit::kSave, mark,
      [&](platform::ComObject& saved) { return read_key_fields(saved, key_fields, false); },
      [&](platform::ComObject& saved) { return *read_key_fields(saved, key_fields, true); });
}

WhereToLook document_stored_check(std::string_view words, std::string_view type,
                                  const std::string& doc_no, const std::string& customer,
                                  std::string_view listing) {
  if (!doc_no.empty()) {
    return {std::string(words) + " " + doc_no, look_up_with_get_record(type, doc_no, true)};
  }
  return {std::string(words) + " for customer " + customer,
          "look for it with " + std::string(listing) + " for customer " + customer +
              ", then by its number with get_record (record_type " + std::string(type) + ")"};
}

WriteJob new_record_job(std::string_view object_name, std::span<const std::string_view> key_fields,
                        FillFn fill, WhereToLook where) {
  WriteWork work = [name = std::string(object_name), key_fields, fill = std::move(fill)](
                       platform::ComObject& app, WriteMark& mark) {
    return save_new_biz_object(app, name, key_fields, fill, mark);
  };
  return WriteJob{WriteVerb::kSave, std::move(where), std::move(work)};
}

}  // namespace tallyra
