// One tool declared in one place, beside its body: what tools/list shows of it, the permission it
// needs, its parameter type and its body.
//
//   DeclaredTool run_query_tool() {
//     return declare_tool<RunQueryParams>({.name = "run_query",
//                                          .description = kDescription,
//                                          .annotations = read_only_annotations(),
//                                          .permission = Permission::kRead},
//                                         run_query);
//   }
//
// Each tool module hands its declared tools over as one list; build_registry (server/
// build_registry.h) registers those the permissions allow.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.h"
#include "server/route.h"
#include "server/tool_registry.h"

namespace tallyra {

// What a tool needs to be registered: reading is always allowed, writing with the write
// permission, deleting with the delete permission and the write permission both.
enum class Permission { kRead, kWrite, kDelete };

// What tools/list shows of a tool besides its input schema, and the permission it needs. No field
// has a default: a declaration that leaves one out does not build (-Wmissing-field-initializers is
// an error), so no tool is offered under a permission nobody chose.
struct ToolDeclaration {
  std::string name;
  std::string description;
  ToolAnnotations annotations;
  Permission permission;
};

// A declared tool: its record and route, and the permission it needs.
struct DeclaredTool {
  ToolRoute route;
  Permission permission;
};

using ToolList = std::vector<DeclaredTool>;

// The parameter type of a tool that takes no arguments: its input schema is the one shared empty
// schema, and the arguments are not looked at.
struct NoParams {};

// The declared tool with `schema` as its input schema and `route` behind it; `reads_arguments`
// false for a route that never looks at them (see ToolRoute).
DeclaredTool declared_tool(ToolDeclaration declaration, std::shared_ptr<const Json> schema,
                           RouteFn route, bool reads_arguments = true);

// A tool taking parameter type P (or NoParams): its input schema is P's, and its route reads P
// from the arguments and hands it to `body(P, const McpServer&)` (see params_route); for NoParams
// the body is `body(const McpServer&)`.
template <typename P, typename Body>
DeclaredTool declare_tool(ToolDeclaration declaration, Body body) {
  if constexpr (std::is_same_v<P, NoParams>) {
    return declared_tool(std::move(declaration), empty_input_schema(),
                         no_params_route(std::move(body)), false);
  } else {
    return declared_tool(std::move(declaration), input_schema_of<P>(),
                         params_route<P>(std::move(body)));
  }
}

}  // namespace tallyra
