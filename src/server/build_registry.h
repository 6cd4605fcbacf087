// The server's tool registry, assembled once at start-up from the tool modules' lists: the one
// place where the write and delete permissions take effect.
#pragma once

#include <vector>

#include "server/tool_declaration.h"
#include "server/tool_registry.h"

namespace tallyra {

// Deleting is allowed only together with writing: the delete permission alone allows nothing.
bool deleting_allowed(bool allow_write, bool allow_delete);

// Every tool of `lists` that the permissions allow (see Permission), listed in the byte order of
// the names.
ToolRegistry build_registry(const std::vector<ToolList>& lists, bool allow_write,
                            bool allow_delete);

}  // namespace tallyra
