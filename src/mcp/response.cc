#include "mcp/response.h"

#include <utility>

#include "mcp/rpc_errors.h"

namespace tallyra::mcp {
namespace {

Json error_object(const RpcError& error) {
  Json object = Json::object();
  object["code"] = error.code;
  object["message"] = error.message;
  if (error.data) object["data"] = *error.data;
  return object;
}

std::string dump(const Json& json) {
  return json.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::strict);
}

// {"jsonrpc":"2.0","id":..,"result":..} or {..,"error":{"code","message","data"}}, written
// directly: the result is dumped in place, never copied into an envelope first.
std::string envelope(const Json& id, const Outcome& outcome) {
  std::string text = "{\"jsonrpc\":\"2.0\",\"id\":";
  text += dump(id);
  if (const Json* result = std::get_if<Json>(&outcome)) {
    text += ",\"result\":";
    text += dump(*result);
  } else {
    text += ",\"error\":";
    text += dump(error_object(std::get<RpcError>(outcome)));
  }
  text += '}';
  return text;
}

}  // namespace

std::string encode_response(const Json& id, const Outcome& outcome) {
  try {
    return envelope(id, outcome);
  } catch (const Json::exception& e) {
    // The reason is the writer's own text; it holds only ASCII, so this always dumps.
    return envelope(id, serialize_error(e.what()));
  }
}

}  // namespace tallyra::mcp
