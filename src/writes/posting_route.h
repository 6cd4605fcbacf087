// What the three posting tools share: their route with the tool record, and their answer.
#pragma once

#include <memory>
#include <utility>

#include "common/json.h"
#include "common/result.h"
#include "server/route.h"
#include "server/tool_registry.h"
#include "server/tool_result.h"
#include "writes/writes_router.h"

namespace tallyra {

// The route of a posting tool: its name and description, the titled input schema of P, all four
// hints false, and `body(P, const McpServer&)` behind the argument reader.
template <typename P, typename Body>
ToolRoute posting_route(const char* name, const char* description, Body body) {
  return ToolRoute{Tool{name, description, titled_input_schema<P>(),
                        ToolAnnotations{false, false, false, false}},
                   std::make_shared<const RouteFn>(params_route<P>(std::move(body)))};
}

// The saved record's key fields as the tool's result, or its error.
inline mcp::Outcome posting_answer(Result<Json> reply) {
  if (!reply) return error_result(std::move(reply).error());
  return json_result(std::move(reply).value());
}

}  // namespace tallyra
