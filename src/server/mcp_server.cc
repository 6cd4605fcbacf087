/*
 * Serves the two tool methods over a fixed registry. Both tools/list answers, with and without the
 * cache hints, are encoded once at construction. answer_at_once hands them out directly. handle
 * builds the listing at each request when encoding failed. tools/call goes to handle_tool_call
 * with the request's repeated keys.
 */
#include "server/mcp_server.h"

#include <memory>
#include <utility>

#include "server/dispatch.h"
#include "server/server_info.h"

namespace tallyra {

namespace {

std::optional<mcp::EncodedResult> encoded_listing(const ToolRegistry& registry, bool hints) {
  mcp::RequestContext context;
  // Setting exactly the first hinting version makes handle_tool_list add the hints.
  if (hints) context.protocol_version = std::string(kCacheHintsVersion);
  try {
    return mcp::EncodedResult{std::make_shared<const std::string>(
        handle_tool_list(registry, context).dump(-1, ' ', false, Json::error_handler_t::strict))};
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

McpServer::McpServer(ComWorker com_worker, ToolRegistry registry)
    : com_worker_(std::move(com_worker)),
      registry_(std::move(registry)),
      listing_(encoded_listing(registry_, false)),
      listing_with_hints_(encoded_listing(registry_, true)) {}

mcp::ServerInfo McpServer::server_info() const { return tallyra::server_info(); }

bool McpServer::handles(const std::string& method) const {
  return method == "tools/call" || method == "tools/list";
}

std::optional<mcp::Outcome> McpServer::answer_at_once(const mcp::RequestContext& context,
                                                      const Json& /*params*/) const {
  if (context.method != "tools/list") return std::nullopt;
  const std::optional<mcp::EncodedResult>& listing =
      listing_has_cache_hints(context) ? listing_with_hints_ : listing_;
  if (!listing) return std::nullopt;
  return mcp::Outcome{*listing};
}

asio::awaitable<mcp::Outcome> McpServer::handle(const mcp::RequestContext& context, Json params) {
  if (context.method == "tools/list") {
    const std::optional<mcp::EncodedResult>& listing =
        listing_has_cache_hints(context) ? listing_with_hints_ : listing_;
    if (listing) co_return *listing;
    co_return handle_tool_list(registry_, context);
  }
  co_return co_await handle_tool_call(*this, registry_, std::move(params), context.repeated_params);
}

}  // namespace tallyra
