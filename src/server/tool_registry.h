// The registered tools: name -> MCP Tool record and the route that reads a call's arguments and
// returns the tool's pending work.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "mcp/handler.h"

namespace tallyra {

class McpServer;

// Each hint is true, false or absent (left out when the record is written); a hint not named in a
// designated initializer, `{.read_only_hint = true, .open_world_hint = false}`, stays absent.
struct ToolAnnotations {
  std::optional<bool> read_only_hint = std::nullopt;
  std::optional<bool> destructive_hint = std::nullopt;
  std::optional<bool> idempotent_hint = std::nullopt;
  std::optional<bool> open_world_hint = std::nullopt;
};

// The MCP Tool record. The input schema is shared by every tool with the same parameter type.
struct Tool {
  std::string name;
  std::string description;
  std::shared_ptr<const Json> input_schema;
  ToolAnnotations annotations;
};

// {"name","description","inputSchema","annotations"} in this order.
Json tool_record_json(const Tool& tool);

// What a route receives for one tools/call: the name as sent, the arguments (an empty object when
// the request has none) and the server.
struct ToolCall {
  std::string name;
  Json arguments;
  const McpServer& server;
};

// The work of one call; nothing of it runs until the dispatch awaits it. Its outcome is a tool
// result or a JSON-RPC error.
using ToolFuture = asio::awaitable<mcp::Outcome>;
using RouteFn = std::function<ToolFuture(ToolCall)>;

struct ToolRoute {
  Tool tool;
  std::shared_ptr<const RouteFn> route;
  // False for a tool without parameters, whose route never looks at the arguments: they are
  // ignored whatever their shape, a key given twice among them included.
  bool reads_arguments = true;
};

// Tool name (compared byte for byte) -> route. Filled at start-up, read-only while serving. The map
// is ordered by bytes, which is also the order tools/list shows.
class ToolRegistry {
 public:
  using Map = std::map<std::string, ToolRoute, std::less<>>;

  // Registers the route under its tool's name, replacing an earlier route of that name.
  void add_route(ToolRoute route);

  const ToolRoute* find(std::string_view name) const;
  const Map& routes() const { return routes_; }

 private:
  Map routes_;
};

}  // namespace tallyra
