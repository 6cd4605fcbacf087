// The record tools that only read: list_record_types, describe_record_type and get_record, and
// their registry, which the server always takes.
#pragma once

#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "records/record_types.h"
#include "server/tool_registry.h"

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

ToolRoute list_record_types_route();
ToolRoute describe_record_type_route();
ToolRoute get_record_route();

// list_record_types, describe_record_type and get_record, in this order.
ToolRegistry record_read_router();

}  // namespace tallyra
