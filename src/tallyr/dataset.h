// Small operations on the application's datasets (the named sections of a record) used inside
// COM jobs by the record, posting, report and export tools. Datasets and fields whose names begin
// with "sds" are the application's internal ones: listings and rows leave them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// The code given to internal fields and to fields whose DataType cannot be read.
inline constexpr std::int32_t kNestedDataType = 29;

struct FieldInfo {
  std::string name;            // FieldName, as the application spells it
  std::int32_t data_type = 0;  // DataType, or 29
};

// True for a name that begins with the lower-case letters "sds".
bool is_internal_name(std::string_view name);

// The field of that name (FindField). Not found is the Message
// "Field {name} not found in Tallyra".
Result<platform::ComRef> find_field(platform::ComObject& dataset, std::string_view name);
// Sets the field's Value by a property put. The value is consumed, also when the field is missing.
Status set_field(platform::ComObject& dataset, std::string_view name, platform::Variant value);
// `set_field` with the text; an empty text does nothing (the field is not even looked up).
Status set_field_text(platform::ComObject& dataset, std::string_view name, std::string_view text);

// The dataset of that name (DataSets.Find). Not found is the Com error "Find returned nothing".
Result<platform::ComRef> find_dataset(platform::ComObject& business_object, std::string_view name);
// As `find_dataset`, but not found is the Message "This record type has no {name} section".
Result<platform::ComRef> find_section(platform::ComObject& business_object, std::string_view name);

// The names of the business object's datasets in collection order, internal ones left out.
Result<std::vector<std::string>> list_datasets(platform::ComObject& business_object);

// Every field of the dataset in field order, internal ones included (with code 29).
Result<std::vector<FieldInfo>> list_fields(platform::ComObject& dataset);
// The field at `index` of the field list (`index` then moves on), or nothing once `index` has
// reached `count`. Internal fields get code 29 without their DataType being read; a DataType that
// cannot be read gives 29 too, unless the connection was lost: that error is returned, since a
// code guessed from a dead connection would hide the field from every row read after it.
Result<std::optional<FieldInfo>> next_field_info(platform::ComObject& fields, std::int32_t& index,
                                                 std::int32_t count);

// One row object per row, from First to Eof; no row limit. A job told to stop ends it before the
// next row with the message "The request was cancelled.".
Result<std::vector<Json>> dataset_rows(platform::ComObject& dataset);
// The current row as an object: fields of codes 15, 16 and 29 and internal ones left out, as are
// fields that cannot be found or read and values that are null or "". A repeated name keeps its
// first position and takes the later value. The one failure is a lost connection met by FindField
// or Value: it ends the row with that Com error, so that the job is run again on a fresh
// application object (or answers the error) instead of passing a row with fields missing.
Result<Json> row_to_json(platform::ComObject& dataset, const std::vector<FieldInfo>& fields);

}  // namespace tallyra
