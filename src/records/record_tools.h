// The record module's tools, as one list for the server's registry.
#pragma once

#include "server/tool_declaration.h"

namespace tallyra {

// list_record_types, describe_record_type, get_record (reading), create_record, update_record,
// cancel_document (writing) and delete_record (deleting).
ToolList record_tools();

}  // namespace tallyra
