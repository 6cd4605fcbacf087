#include "mcp/rpc_errors.h"

#include <utility>

namespace tallyra::mcp {

RpcError parse_error() { return RpcError{kParseError, "Parse error", std::nullopt}; }

RpcError invalid_request() { return RpcError{kInvalidRequest, "Invalid Request", std::nullopt}; }

RpcError method_not_found(std::string method) {
  return RpcError{kMethodNotFound, std::move(method), std::nullopt};
}

RpcError internal_error() { return RpcError{kInternalError, "Internal error", std::nullopt}; }

RpcError serialize_error(std::string reason) {
  Json data = Json::object();
  data["reason"] = std::move(reason);
  return RpcError{kInternalError, "fail to serialize response to json", std::move(data)};
}

}  // namespace tallyra::mcp
