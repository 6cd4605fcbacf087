// The record tools that only read: list_record_types, describe_record_type and get_record.
#pragma once

#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "records/record_types.h"
#include "server/tool_declaration.h"

namespace tallyra {

// The catalogue as list_record_types shows it: one {"record_type","label","area","look_up_by"}
// per entry, in catalogue order.
Json record_type_list();

// The record with every section: {"record_type", "main": first header row or null, then each
// other section that has rows under its own name, in the object's section order}. cdsKnockOff
// keeps only the rows knocked off (KNOCKOFF true), and stays, maybe empty, when it had rows.
Result<Json> do_get_record(platform::ComObject& app, const RecordType& type,
                           std::string_view reference);

// {"record_type","label","sections":{section: {field: type word}}}: the fields that the writing
// tools accept, per section, without opening any record.
Result<Json> do_describe_record_type(platform::ComObject& app, const RecordType& type);

DeclaredTool list_record_types_tool();
DeclaredTool describe_record_type_tool();
DeclaredTool get_record_tool();

}  // namespace tallyra
