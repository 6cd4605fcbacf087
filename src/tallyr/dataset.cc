/*
 * Reads and writes the data sets of a business object through COM automation: finding a data set
 * or field by name, setting field values, listing data set and field names, and turning a data
 * set's rows into JSON objects. Each caller treats a lookup that succeeds without an object
 * differently: an internal error for a field, "returned nothing" for a data set, an input error
 * for a section. Names starting with "sds" are hidden from lists and rows. While rows are read,
 * most failures on one field only drop that field, but a lost connection ends the whole read at
 * once.
 */
#include "tallyr/dataset.h"

#include <utility>

#include "tallyr/job_control.h"
#include "tallyr/login.h"
#include "tallyr/member_calls.h"
#include "tallyr/variant_json.h"

namespace tallyra {
namespace {

// The DataSets collection's entry of that name, or nothing.
Result<platform::ComRef> find_in_datasets(platform::ComObject& business_object,
                                          std::string_view name) {
  Result<platform::ComRef> datasets = get_object_opt(business_object, "DataSets");
  if (!datasets) return std::move(datasets).error();
  if (!*datasets) return returned_nothing("DataSets");
  // A Find that yields nothing is passed on as an empty reference; each caller decides what that
  // means.
  return get_object_opt(**datasets, "Find", {platform::Variant::bstr_utf8(name)});
}

bool left_out_of_rows(const FieldInfo& field) {
  // kNestedDataType is also the type next_field_info keeps when DataType was not read, so internal
  // fields and fields whose type read failed are left out of rows as well.
  return field.data_type == 15 || field.data_type == 16 || field.data_type == kNestedDataType ||
         is_internal_name(field.name);
}

}  // namespace

bool is_internal_name(std::string_view name) { return name.starts_with("sds"); }

Result<platform::ComRef> find_field(platform::ComObject& dataset, std::string_view name) {
  Result<platform::ComRef> field =
      get_object_opt(dataset, "FindField", {platform::Variant::bstr_utf8(name)});
  // Only a successful FindField that returned no object becomes the not-found error; a COM failure
  // is passed on unchanged.
  if (field && !*field) {
    return ToolError::internal("Field " + std::string(name) + " not found in Tallyra");
  }
  return field;
}

Status set_field(platform::ComObject& dataset, std::string_view name, platform::Variant value) {
  platform::Variant consumed = std::move(value);  // dropped also when the field is missing
  Result<platform::ComRef> field = find_field(dataset, name);
  if (!field) return std::move(field).error();
  return put_property(**field, "Value", std::move(consumed));
}

Status set_field_text(platform::ComObject& dataset, std::string_view name, std::string_view text) {
  // An empty text writes nothing and keeps the field's current value, so this call cannot clear a
  // field.
  if (text.empty()) return Ok{};
  return set_field(dataset, name, platform::Variant::bstr_utf8(text));
}

Result<platform::ComRef> find_dataset(platform::ComObject& business_object, std::string_view name) {
  Result<platform::ComRef> dataset = find_in_datasets(business_object, name);
  if (dataset && !*dataset) return returned_nothing("Find");
  return dataset;
}

Result<platform::ComRef> find_section(platform::ComObject& business_object, std::string_view name) {
  Result<platform::ComRef> dataset = find_in_datasets(business_object, name);
  if (dataset && !*dataset) {
    // Unlike find_dataset, a missing section is reported as an input error rather than as a Com
    // error.
    return ToolError::input("This record type has no " + std::string(name) + " section");
  }
  return dataset;
}

Result<std::vector<std::string>> list_datasets(platform::ComObject& business_object) {
  Result<platform::ComRef> datasets = get_object_opt(business_object, "DataSets");
  if (!datasets) return std::move(datasets).error();
  if (!*datasets) return returned_nothing("DataSets");
  Result<std::int32_t> count = get_i32(**datasets, "Count");
  if (!count) return std::move(count).error();

  std::vector<std::string> names;
  // Items are read by index 0 to Count-1; internal names are read but dropped, so 3 items, one
  // named sdsX, give 2 names.
  for (std::int32_t index = 0; index < *count; ++index) {
    Result<platform::ComRef> item =
        get_object_opt(**datasets, "Items", {platform::Variant::i4(index)});
    if (!item) return std::move(item).error();
    if (!*item) return returned_nothing("Items");
    Result<std::string> name = get_string(**item, "Name");
    if (!name) return std::move(name).error();
    if (!is_internal_name(*name)) names.push_back(std::move(*name));
  }
  return names;
}

Result<std::optional<FieldInfo>> next_field_info(platform::ComObject& fields, std::int32_t& index,
                                                 std::int32_t count) {
  // index is the caller's cursor; it advances only after a name was read, so after an error it
  // still points at the failing item.
  if (index >= count) return std::optional<FieldInfo>();
  Result<platform::ComRef> item = get_object_opt(fields, "Items", {platform::Variant::i4(index)});
  if (!item) return std::move(item).error();
  if (!*item) return returned_nothing("Items");
  Result<std::string> name = get_string(**item, "FieldName");
  if (!name) return std::move(name).error();
  ++index;

  // DataType is asked for only on non-internal fields, so an internal field costs no extra COM
  // call.
  FieldInfo info{std::move(*name), kNestedDataType};
  if (!is_internal_name(info.name)) {
    Result<std::int32_t> data_type = get_i32(**item, "DataType");
    if (data_type) {
      info.data_type = *data_type;
    } else if (is_lost_connection(data_type.error())) {
      return std::move(data_type).error();
    }  // on any other failure the code stays 29
  }
  return std::optional<FieldInfo>(std::move(info));
}

Result<std::vector<FieldInfo>> list_fields(platform::ComObject& dataset) {
  Result<platform::ComRef> fields = get_object_opt(dataset, "Fields");
  if (!fields) return std::move(fields).error();
  if (!*fields) return returned_nothing("Fields");
  Result<std::int32_t> count = get_i32(**fields, "Count");
  if (!count) return std::move(count).error();

  std::vector<FieldInfo> infos;
  std::int32_t index = 0;
  for (;;) {
    Result<std::optional<FieldInfo>> next = next_field_info(**fields, index, *count);
    if (!next) return std::move(next).error();
    if (!*next) break;
    infos.push_back(std::move(**next));
  }
  return infos;
}

Result<Json> row_to_json(platform::ComObject& dataset, const std::vector<FieldInfo>& fields) {
  Json row = Json::object();
  for (const FieldInfo& info : fields) {
    if (left_out_of_rows(info)) continue;
    Result<platform::ComRef> field =
        get_object_opt(dataset, "FindField", {platform::Variant::bstr_utf8(info.name)});
    if (!field) {
      if (is_lost_connection(field.error())) return std::move(field).error();
      continue;
    }
    if (!*field) continue;
    Result<platform::Variant> value = invoke(**field, "Value", platform::kDispatchMethodOrGet);
    // The field reference is released as soon as its value has been read, before the value is
    // converted.
    field->reset();
    if (!value) {
      if (is_lost_connection(value.error())) return std::move(value).error();
      continue;
    }
    Json json = field_value_to_json(*value, info.data_type);
    // Null values and empty strings are left out, so a row holds keys only for fields with
    // content, and a row with none is {}.
    if (json.is_null() || (json.is_string() && json.get_ref<const std::string&>().empty())) {
      continue;
    }
    row[info.name] = std::move(json);
  }
  return row;
}

Result<std::vector<Json>> dataset_rows(platform::ComObject& dataset) {
  Result<std::vector<FieldInfo>> fields = list_fields(dataset);
  if (!fields) return std::move(fields).error();
  if (Status first = call_method(dataset, "First"); !first) return std::move(first).error();

  std::vector<Json> rows;
  for (;;) {
    Result<bool> eof = get_bool(dataset, "Eof");
    if (!eof) return std::move(eof).error();
    if (*eof) break;
    // Cancellation is checked once per row, after the Eof test, so an empty data set never reports
    // cancellation.
    if (job_stop_requested()) return ToolError::internal("The request was cancelled.");
    Result<Json> row = row_to_json(dataset, *fields);
    if (!row) return std::move(row).error();
    rows.push_back(std::move(*row));
    // Eof is read again at the top of the loop, so a data set of 3 rows takes 4 Eof reads and 3
    // Next calls.
    if (Status next = call_method(dataset, "Next"); !next) return std::move(next).error();
  }
  return rows;
}

}  // namespace tallyra
