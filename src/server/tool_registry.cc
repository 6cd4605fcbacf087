/*
 * Writes a tool's MCP record as JSON and keeps the name-to-route map that dispatch reads.
 */
#include "server/tool_registry.h"

#include <utility>

namespace tallyra {

Json tool_record_json(const Tool& tool) {
  Json annotations = Json::object();
  const ToolAnnotations& a = tool.annotations;
  // A hint is written only when it was set, so an absent hint is left out of the record rather
  // than sent as false.
  if (a.read_only_hint) annotations["readOnlyHint"] = *a.read_only_hint;
  if (a.destructive_hint) annotations["destructiveHint"] = *a.destructive_hint;
  if (a.idempotent_hint) annotations["idempotentHint"] = *a.idempotent_hint;
  if (a.open_world_hint) annotations["openWorldHint"] = *a.open_world_hint;

  Json record = Json::object();
  record["name"] = tool.name;
  record["description"] = tool.description;
  // A tool without a schema pointer still gets an empty object, so every record carries
  // inputSchema.
  record["inputSchema"] = tool.input_schema ? *tool.input_schema : Json::object();
  record["annotations"] = std::move(annotations);
  return record;
}

void ToolRegistry::add_route(ToolRoute route) {
  // The name is copied out before the route is moved, since the key comes from the route itself.
  std::string name = route.tool.name;
  routes_.insert_or_assign(std::move(name), std::move(route));
}

const ToolRoute* ToolRegistry::find(std::string_view name) const {
  auto it = routes_.find(name);
  return it == routes_.end() ? nullptr : &it->second;
}

}  // namespace tallyra
