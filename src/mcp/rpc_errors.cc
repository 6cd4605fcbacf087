/*
 * Builds the JSON-RPC error values the layer sends itself, each with a fixed code, and only
 * serialize_error carries data. Deserialization errors are marked by their message prefix, which
 * is how is_deserialize_params_error recognizes them later.
 */
#include "mcp/rpc_errors.h"

#include <utility>

namespace tallyra::mcp {

RpcError parse_error() { return RpcError{kParseError, "Parse error", std::nullopt}; }

RpcError invalid_request() { return RpcError{kInvalidRequest, "Invalid Request", std::nullopt}; }

RpcError method_not_found(std::string method) {
  return RpcError{kMethodNotFound, std::move(method), std::nullopt};
}

RpcError invalid_params(std::string message) {
  return RpcError{kInvalidParams, std::move(message), std::nullopt};
}

RpcError deserialize_params_error(std::string_view reader_message) {
  std::string message(kDeserializeParamsPrefix);
  message += ' ';
  message += reader_message;
  return invalid_params(std::move(message));
}

bool is_deserialize_params_error(const RpcError& error) {
  // Code and prefix are both checked, so any invalid_params message that begins with the prefix
  // counts too.
  return error.code == kInvalidParams && error.message.starts_with(kDeserializeParamsPrefix);
}

RpcError internal_error() { return RpcError{kInternalError, "Internal error", std::nullopt}; }

RpcError serialize_error(std::string reason) {
  Json data = Json::object();
  data["reason"] = std::move(reason);
  return RpcError{kInternalError, "fail to serialize response to json", std::move(data)};
}

}  // namespace tallyra::mcp
