/*
 * Non-template helpers for routes: stopping start-up, checking a schema, the shared empty schema,
 * read-only annotations, and the error for arguments that do not read.
 */
#include "server/route.h"

#include <cstdlib>

#include "log/log.h"
#include "mcp/rpc_errors.h"

namespace tallyra {

void stop_start_up(const std::string& message) {
  write_log(LogLevel::kError, "server stopped: " + message);
  // The exit status is 1 after logging, so a bad schema stops the server before it serves
  // anything.
  std::exit(1);
}

Status check_input_schema(const Json& schema) {
  if (!schema.is_object()) return ToolError::internal("the schema is not a JSON object");
  auto type = schema.find("type");
  if (type == schema.end() || *type != "object") {
    return ToolError::internal("the root type is not \"object\"");
  }
  return Ok{};
}

std::shared_ptr<const Json> empty_input_schema() {
  // It is built on first use and then shared; a function-local static is initialised only once,
  // even with concurrent callers.
  static const auto schema =
      std::make_shared<const Json>(Json{{"type", "object"}, {"properties", Json::object()}});
  return schema;
}

ToolAnnotations read_only_annotations() {
  return ToolAnnotations{.read_only_hint = true, .open_world_hint = false};
}

ToolFuture ready(mcp::Outcome outcome) { co_return outcome; }

mcp::RpcError deserialize_error(const std::string& reader_message) {
  return mcp::deserialize_params_error(reader_message);
}

}  // namespace tallyra
