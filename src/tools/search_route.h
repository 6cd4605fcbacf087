// The route shared by the three searches: their arguments read by parse_search_params.
#pragma once

#include <memory>
#include <utility>

#include "server/route.h"
#include "tools/search_params.h"

namespace tallyra {

// Reads SearchParams, then starts `body(SearchParams, const McpServer&)`; arguments that do not
// read end the call with -32602 before the body runs.
template <typename Body>
RouteFn search_route(Body body) {
  return [body = std::move(body)](ToolCall call) -> ToolFuture {
    Result<SearchParams> read = parse_search_params(call.arguments);
    if (!read.ok()) return ready(deserialize_error(read.error().text()));
    return body(std::move(read).value(), call.server);
  };
}

}  // namespace tallyra
