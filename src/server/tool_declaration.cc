/*
 * Packs a declaration, its shared input schema and its route into a registrable DeclaredTool,
 * moving the strings and placing the route in a shared, immutable function object.
 */
#include "server/tool_declaration.h"

namespace tallyra {

DeclaredTool declared_tool(ToolDeclaration declaration, std::shared_ptr<const Json> schema,
                           RouteFn route, bool reads_arguments) {
  Tool tool{std::move(declaration.name), std::move(declaration.description), std::move(schema),
            declaration.annotations};
  return DeclaredTool{ToolRoute{std::move(tool), std::make_shared<const RouteFn>(std::move(route)),
                                reads_arguments},
                      declaration.permission};
}

}  // namespace tallyra
