// The read-only tools of this module, as one list for the server's registry.
#pragma once

#include "server/tool_declaration.h"

namespace tallyra {

ToolList read_tools();

}  // namespace tallyra
