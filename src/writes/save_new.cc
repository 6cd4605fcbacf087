#include "writes/save_new.h"

#include <cstdint>
#include <utility>

#include "tallyr/business_object.h"
#include "tallyr/dataset.h"
#include "tallyr/login.h"
#include "tallyr/member_calls.h"
#include "tallyr/variant_json.h"

namespace tallyra {
namespace {

Result<Json> read_key_fields(platform::ComObject& business_object,
                             std::span<const std::string_view> key_fields) {
  Result<platform::ComRef> main = find_dataset(business_object, "MainDataSet");
  if (!main) return std::move(main).error();
  Json summary = Json::object();
  for (const std::string_view name : key_fields) {
    Result<platform::ComRef> field = find_field(**main, name);
    if (!field) return std::move(field).error();
    Result<platform::Variant> value = invoke(**field, "Value", 3);
    if (!value) return std::move(value).error();
    Result<std::int32_t> data_type = get_i32(**field, "DataType");
    if (!data_type) return std::move(data_type).error();
    summary[std::string(name)] = field_value_to_json(*value, *data_type);
  }
  return summary;
}

Result<Json> fill_save_and_read(platform::ComObject& business_object,
                                std::span<const std::string_view> key_fields, const FillFn& fill,
                                WriteMark& mark) {
  if (Status made = call_method(business_object, "New"); !made) return std::move(made).error();
  if (Status filled = fill(business_object); !filled) return std::move(filled).error();
  mark.sent = true;
  if (Status saved = call_method(business_object, "Save"); !saved) {
    return std::move(saved).error();
  }
  return read_key_fields(business_object, key_fields);
}

}  // namespace

Result<Json> save_new_biz_object(platform::ComObject& app, std::string_view object_name,
                                 std::span<const std::string_view> key_fields, const FillFn& fill,
                                 WriteMark& mark) {
  Result<platform::ComRef> object = find_business_object(app, object_name);
  if (!object) return std::move(object).error();
  Result<Json> saved = fill_save_and_read(**object, key_fields, fill, mark);
  if (saved) {
    close_quietly(**object);
  } else {
    cancel_and_close(**object);
  }
  return saved;
}

StoredCheck document_stored_check(std::string_view words, std::string_view type,
                                  const std::string& doc_no, const std::string& customer,
                                  std::string_view listing) {
  if (!doc_no.empty()) {
    return {std::string(words) + " " + doc_no,
            "look for it by its number with get_record (record_type " + std::string(type) +
                ", reference " + doc_no + ")"};
  }
  return {std::string(words) + " for customer " + customer,
          "look for it with " + std::string(listing) + " for customer " + customer +
              ", then by its number with get_record (record_type " + std::string(type) + ")"};
}

std::string maybe_stored_message(const StoredCheck& check) {
  return "The connection to Tallyra was lost after the " + check.record +
         " was sent to be saved, so it may have been stored. Before trying again, " +
         check.how_to_look + ".";
}

Result<Json> run_new_record_job(AppSlot& slot, std::string_view object_name,
                                std::span<const std::string_view> key_fields, const FillFn& fill,
                                const StoredCheck& check) {
  return with_app_writing(slot, [&](platform::ComObject& app, WriteMark& mark) -> Result<Json> {
    Result<Json> saved = save_new_biz_object(app, object_name, key_fields, fill, mark);
    if (saved || !mark.sent || !is_lost_connection(saved.error())) return saved;
    // Keeping the code keeps it a lost connection: the slot is emptied, nothing runs again.
    return ToolError::com(maybe_stored_message(check), saved.error().hresult());
  });
}

}  // namespace tallyra
