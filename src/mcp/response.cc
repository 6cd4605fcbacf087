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

Json envelope(const Json& id, const Outcome& outcome) {
  Json message = Json::object();
  message["jsonrpc"] = "2.0";
  message["id"] = id;
  if (const Json* result = std::get_if<Json>(&outcome)) {
    message["result"] = *result;
  } else {
    message["error"] = error_object(std::get<RpcError>(outcome));
  }
  return message;
}

std::string dump(const Json& json) {
  return json.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::strict);
}

}  // namespace

std::string encode_response(const Json& id, const Outcome& outcome) {
  try {
    return dump(envelope(id, outcome));
  } catch (const Json::exception& e) {
    // The reason is the writer's own text; it holds only ASCII, so this always dumps.
    return dump(envelope(id, serialize_error(e.what())));
  }
}

}  // namespace tallyra::mcp
