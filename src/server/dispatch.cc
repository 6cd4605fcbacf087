/*
 * Answers tools/call and tools/list. A call must have a string name, a known route, and arguments
 * that are an object or null. log_failed_call logs each refusal and each failed outcome once,
 * reading the message back out of the outcome itself. A repeated key stops the call before the
 * route runs, and the route's argument-reading errors become error results. The listing is built
 * from the registry's routes.
 */
#include "server/dispatch.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "log/log.h"
#include "mcp/rpc_errors.h"
#include "server/tool_result.h"

namespace tallyra {
namespace {

// The message of a failed call's outcome: the text of an error result, or the message of a
// JSON-RPC error; nothing for a success.
std::optional<std::string> failure_text(const mcp::Outcome& outcome) {
  if (const auto* error = std::get_if<mcp::RpcError>(&outcome)) return error->message;
  const auto* result = std::get_if<Json>(&outcome);
  if (result == nullptr || !result->is_object()) return std::nullopt;
  const auto is_error = result->find("isError");
  // Only an explicit isError true counts as a failure; any other result is a success and is not
  // logged.
  if (is_error == result->end() || *is_error != true) return std::nullopt;
  const auto content = result->find("content");
  // A failed result with no readable text is still logged, with an empty message.
  if (content == result->end() || !content->is_array() || content->empty()) return "";
  const Json& item = content->front();
  if (!item.is_object() || !item.contains("text") || !item["text"].is_string()) return "";
  return item["text"].get<std::string>();
}

// Every failed call leaves one line: the tool's name as the client sent it (none when the request
// had none) and what the client was told. The arguments are never written.
void log_failed_call(std::string_view tool, const mcp::Outcome& outcome) {
  if (auto text = failure_text(outcome)) {
    const std::string who = tool.empty() ? "tools/call" : "tool " + std::string(tool);
    write_log(LogLevel::kError, who + " failed: " + *text);
  }
}

}  // namespace

asio::awaitable<mcp::Outcome> handle_tool_call(const McpServer& server,
                                               const ToolRegistry& registry, Json params,
                                               mcp::RepeatedKeys repeated) {
  if (!params.is_object() || !params.contains("name") || !params["name"].is_string()) {
    mcp::Outcome refused = mcp::invalid_params("invalid tools/call params: missing tool name");
    log_failed_call("", refused);
    co_return refused;
  }
  const std::string& name = params["name"].get_ref<const std::string&>();
  const ToolRoute* route = registry.find(name);
  if (route == nullptr) {
    mcp::Outcome refused = mcp::invalid_params("tool not found");
    log_failed_call(name, refused);
    co_return refused;
  }

  Json arguments = Json::object();
  // Absent and null arguments both mean an empty object.
  if (auto it = params.find("arguments"); it != params.end() && !it->is_null()) {
    if (!it->is_object()) {
      mcp::Outcome refused = mcp::invalid_params("invalid tools/call params: arguments");
      log_failed_call(name, refused);
      co_return refused;
    }
    arguments = std::move(*it);
  }
  // A tool that reads arguments is stopped by a key repeated anywhere in params. A tool that does
  // not read them is stopped only by a repeat outside its arguments.
  const std::optional<std::string>& repeated_param =
      route->reads_arguments ? repeated.in_params : repeated.outside_arguments;
  mcp::Outcome outcome;
  if (repeated_param) {
    outcome = mcp::deserialize_params_error("duplicate field `" + *repeated_param + "`");
  } else {
    ToolCall call{name, std::move(arguments), server};
    outcome = co_await (*route->route)(std::move(call));
  }

  // A route's argument error reaches the model as an error result it can read.
  if (auto* error = std::get_if<mcp::RpcError>(&outcome);
      error != nullptr && mcp::is_deserialize_params_error(*error)) {
    // The conversion happens after the route, so both the duplicate-key error above and a route's
    // own read error take this path. Other RPC errors stay as they are.
    outcome = error_result(ToolError::input(error->message));
  }
  // The log comes after the conversion, so the line shows the message the client actually
  // receives.
  log_failed_call(route->tool.name, outcome);
  co_return outcome;
}

asio::awaitable<mcp::Outcome> handle_tool_call(const McpServer& server,
                                               const ToolRegistry& registry, Json params) {
  return handle_tool_call(server, registry, std::move(params), mcp::RepeatedKeys{});
}

bool listing_has_cache_hints(const mcp::RequestContext& context) {
  // Versions are compared as text, which orders YYYY-MM-DD strings by date. An empty version gets
  // no hints.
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
