// The record tools that write: create_record, update_record and cancel_document, which need the
// write permission, and delete_record, which needs the delete permission.
#pragma once

#include <optional>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "records/record_types.h"
#include "records/write_params.h"
#include "server/tool_declaration.h"
#include "tallyr/write_guard.h"

namespace tallyra {

// The COM work of each tool. `mark` is set right before the work calls Save or Delete.
Result<Json> do_create_record(platform::ComObject& app, const RecordType& type,
                              const CreateRecordParams& params, WriteMark& mark);
// The row-deleting loop of a line replacement stops with an error after the section's initial
// row count plus one rounds, should the application not shrink the section.
Result<Json> do_update_record(platform::ComObject& app, const RecordType& type,
                              const UpdateRecordParams& params, WriteMark& mark);
Result<Json> do_cancel_document(platform::ComObject& app, const RecordType& type,
                                std::string_view doc_no, bool cancel, WriteMark& mark);
Result<Json> do_delete_record(platform::ComObject& app, const RecordType& type,
                              std::string_view reference, WriteMark& mark);

DeclaredTool create_record_tool();
DeclaredTool update_record_tool();
DeclaredTool cancel_document_tool();
DeclaredTool delete_record_tool();

}  // namespace tallyra
