// Encoding a JSON-RPC 2.0 response as one line of compact JSON.
#pragma once

#include <string>

#include "common/json.h"
#include "mcp/handler.h"

namespace tallyra::mcp {

// The response line (without line feed): {"jsonrpc":"2.0","id":..,"result":..} or
// {"jsonrpc":"2.0","id":..,"error":{"code":..,"message":..,"data":..}} with "data" only when the
// error has one. Non-ASCII is written as UTF-8. An outcome that cannot be written (text that is
// not UTF-8) is answered with -32603 "fail to serialize response to json" instead.
std::string encode_response(const Json& id, const Outcome& outcome);

}  // namespace tallyra::mcp
