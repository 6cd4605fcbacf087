// A section of a business object as a dataset: Name, Fields, FindField, RecordCount, First, Next,
// Eof, Append, Edit, IsStateEdit, Post, Delete and Cancel; its fields with FieldName, DataType,
// Value (read and put) and AsString.
//
// Rows change only while the business object holds a new record or is being edited, and a value
// is put only into a row that is being edited or appended ("Dataset not in edit or insert mode").
// Moving off an edited row posts it, as Post does.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/com.h"
#include "sim/app/biz_record.h"

namespace tallyra::sim {

platform::ComRef new_section_dataset(std::shared_ptr<BizRecord> record, std::size_t section);

}  // namespace tallyra::sim
