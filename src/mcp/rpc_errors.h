// The JSON-RPC 2.0 error answers that the layer makes itself.
#pragma once

#include <string>
#include <string_view>

#include "mcp/handler.h"

namespace tallyra::mcp {

inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;

// How every answer to tool arguments that do not read begins; the reader's message follows after
// one space.
inline constexpr std::string_view kDeserializeParamsPrefix = "failed to deserialize parameters:";

// -32700 "Parse error": the line is not JSON (or not UTF-8).
RpcError parse_error();
// -32600 "Invalid Request": JSON, but not a JSON-RPC 2.0 message.
RpcError invalid_request();
// -32601 whose message is the method name exactly as the client sent it.
RpcError method_not_found(std::string method);
// -32602 with `message` as it stands.
RpcError invalid_params(std::string message);
// -32602 "failed to deserialize parameters: " followed by the reader's message.
RpcError deserialize_params_error(std::string_view reader_message);
// True for an answer that deserialize_params_error made.
bool is_deserialize_params_error(const RpcError& error);
// -32603 "Internal error": a request whose handling failed inside the program.
RpcError internal_error();
// -32603 "fail to serialize response to json" with data {"reason": reason}.
RpcError serialize_error(std::string reason);

}  // namespace tallyra::mcp
