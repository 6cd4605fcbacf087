/*
 * Builds one registry from the declared tools by permission: read tools always, write tools with
 * allow_write, and delete tools only with both flags.
 */
#include "server/build_registry.h"

namespace tallyra {

bool deleting_allowed(bool allow_write, bool allow_delete) { return allow_write && allow_delete; }

ToolRegistry build_registry(const std::vector<ToolList>& lists, bool allow_write,
                            bool allow_delete) {
  const auto allowed = [&](Permission needed) {
    switch (needed) {
      case Permission::kRead:
        return true;
      case Permission::kWrite:
        return allow_write;
      case Permission::kDelete:
        return deleting_allowed(allow_write, allow_delete);
    }
    // Any permission value outside the three cases is refused.
    return false;
  };
  ToolRegistry registry;
  for (const ToolList& list : lists) {
    for (const DeclaredTool& declared : list) {
      if (allowed(declared.permission)) registry.add_route(declared.route);
    }
  }
  return registry;
}

}  // namespace tallyra
