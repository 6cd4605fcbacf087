// The server's own methods: tools/call and tools/list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "mcp/handler.h"
#include "server/tool_registry.h"

namespace tallyra {

// Finds the tool (exact, byte-for-byte name), runs its route and awaits its work in the calling
// task. An unknown name is -32602 "tool not found"; an argument-reading error of the route becomes
// an error result holding its message. So does a key the params gave twice (`repeated`;
// "duplicate field `{}`"): the tool does not run on a guess at which value was meant. A tool
// without parameters ignores its arguments, so only a key given twice outside them stops it.
asio::awaitable<mcp::Outcome> handle_tool_call(const McpServer& server,
                                               const ToolRegistry& registry, Json params,
                                               mcp::RepeatedKeys repeated);

// The same for params without a repeated key.
asio::awaitable<mcp::Outcome> handle_tool_call(const McpServer& server,
                                               const ToolRegistry& registry, Json params);

// The first protocol version whose listing carries the cache hints.
inline constexpr std::string_view kCacheHintsVersion = "2026-07-28";

// True when the listing for this request carries the cache hints.
bool listing_has_cache_hints(const mcp::RequestContext& context);

// Every registered Tool record sorted by name, with "resultType" and, for a request under protocol
// version 2026-07-28 or newer, the cache hints. Never pages.
Json handle_tool_list(const ToolRegistry& registry, const mcp::RequestContext& context);

}  // namespace tallyra
