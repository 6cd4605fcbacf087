#include "server/dispatch.h"

#include <string>
#include <utility>

#include "mcp/rpc_errors.h"
#include "server/tool_result.h"

namespace tallyra {
asio::awaitable<mcp::Outcome> handle_tool_call(const McpServer& server,
                                               const ToolRegistry& registry, Json params) {
  if (!params.is_object() || !params.contains("name") || !params["name"].is_string()) {
    co_return mcp::invalid_params("invalid tools/call params: missing tool name");
  }
  const ToolRoute* route = registry.find(params["name"].get_ref<const std::string&>());
  if (route == nullptr) co_return mcp::invalid_params("tool not found");

  Json arguments = Json::object();
  if (auto it = params.find("arguments"); it != params.end() && !it->is_null()) {
    if (!it->is_object()) co_return mcp::invalid_params("invalid tools/call params: arguments");
    arguments = std::move(*it);
  }
  ToolCall call{params["name"].get<std::string>(), std::move(arguments), server};
  mcp::Outcome outcome = co_await (*route->route)(std::move(call));

  // A route's argument error reaches the model as an error result it can read.
  if (auto* error = std::get_if<mcp::RpcError>(&outcome);
      error != nullptr && mcp::is_deserialize_params_error(*error)) {
    co_return text_error_result(error->message);
  }
  co_return outcome;
}

bool listing_has_cache_hints(const mcp::RequestContext& context) {
  return !context.protocol_version.empty() && context.protocol_version >= kCacheHintsVersion;
}

Json handle_tool_list(const ToolRegistry& registry, const mcp::RequestContext& context) {
  Json tools = Json::array();
  for (const auto& [name, route] : registry.routes()) tools.push_back(tool_record_json(route.tool));

  Json listing = Json::object();
  listing["resultType"] = "complete";
  if (listing_has_cache_hints(context)) {
    listing["ttlMs"] = 0;
    listing["cacheScope"] = "public";
  }
  listing["tools"] = std::move(tools);
  return listing;
}

}  // namespace tallyra
