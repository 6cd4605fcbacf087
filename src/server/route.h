// Building routes: reading a call's arguments into a tool's parameter type, the input schemas, and
// the annotations every read tool carries.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "common/json.h"
#include "common/result.h"
#include "mcp/handler.h"
#include "params/params.h"
#include "server/tool_registry.h"
#include "server/tool_result.h"

namespace tallyra {

// Start-up stops with this message when a parameter type's schema is not an object schema.
[[noreturn]] void stop_start_up(const std::string& message);

// Ok when `schema` can be a tool's input schema, else an error saying why not.
Status check_input_schema(const Json& schema);

// The schema of a tool without parameters, one object shared by all such tools.
std::shared_ptr<const Json> empty_input_schema();

// The input schema of parameter type P, made once and shared by every tool that takes P.
template <typename P>
std::shared_ptr<const Json> input_schema_of() {
  static const std::shared_ptr<const Json> schema = [] {
    auto made = std::make_shared<const Json>(params::schema<P>());
    if (Status checked = check_input_schema(*made); !checked) {
      stop_start_up("Invalid input schema for `" + std::string(params::schema_name<P>()) +
                    "`: " + checked.error().text());
    }
    return made;
  }();
  return schema;
}

// readOnlyHint true and openWorldHint false, the other two absent.
ToolAnnotations read_only_annotations();

// A finished ToolFuture holding `outcome`.
ToolFuture ready(mcp::Outcome outcome);

// The route's answer to arguments that do not read: -32602 with the reader's message.
mcp::RpcError deserialize_error(const std::string& reader_message);

// A route that reads P from the arguments and then hands it to `body(P, const McpServer&)`, which
// returns the tool's ToolFuture. Arguments that do not read end the call before the body runs;
// so do arguments that read but that `params::check` refuses (a period that ends before it
// starts), with its message as the tool's error result, not logged.
template <typename P, typename Body>
RouteFn params_route(Body body) {
  return [body = std::move(body)](ToolCall call) -> ToolFuture {
    auto read = params::read<P>(call.arguments);
    if (!read.ok()) return ready(deserialize_error(read.error().text()));
    if (Status checked = params::check(*read); !checked) {
      return ready(error_result(std::move(checked).error()));
    }
    return body(std::move(read).value(), call.server);
  };
}

// A route for a tool without parameters: the arguments are not looked at.
template <typename Body>
RouteFn no_params_route(Body body) {
  return [body = std::move(body)](ToolCall call) -> ToolFuture { return body(call.server); };
}

}  // namespace tallyra
