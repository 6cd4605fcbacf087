// Encoding a JSON-RPC 2.0 response as one line of compact JSON.
#pragma once

#include <optional>
#include <string>

#include "common/json.h"
#include "mcp/handler.h"
#include "mcp/outgoing.h"

namespace tallyra::mcp {

// The response line (without line feed): {"jsonrpc":"2.0","id":..,"result":..} or
// {"jsonrpc":"2.0","id":..,"error":{"code":..,"message":..,"data":..}} with "data" only when the
// error has one. Non-ASCII is written as UTF-8. An outcome that cannot be written (text that is
// not UTF-8) is answered with -32603 "fail to serialize response to json" instead.
std::string encode_response(const Json& id, const Outcome& outcome);
// The same line appended to `out`, an encoded result placed by reference (no line feed).
void append_response(Outgoing& out, const Json& id, const Outcome& outcome);

// The result of an outcome as a JSON value (an encoded one read back); nothing for an error.
std::optional<Json> result_json(const Outcome& outcome);

}  // namespace tallyra::mcp
