// The registry of the read-only tools, registered whatever the permissions.
#pragma once

#include "server/tool_registry.h"

namespace tallyra {

ToolRegistry read_tools_router();

}  // namespace tallyra
