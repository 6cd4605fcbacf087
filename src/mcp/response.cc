#include "mcp/response.h"

#include <cstdint>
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

// The id as the library writes it; a whole number (the usual id) without building a writer.
void append_id(std::string& text, const Json& id) {
  if (id.is_number_integer()) {
    text += id.is_number_unsigned() ? std::to_string(id.get<std::uint64_t>())
                                    : std::to_string(id.get<std::int64_t>());
  } else {
    text += dump(id);
  }
}

// {"jsonrpc":"2.0","id":..,"result":..} or {..,"error":{"code","message","data"}}, written
// directly: the result is dumped in place, never copied into an envelope first.
std::string envelope(const Json& id, const Outcome& outcome) {
  std::string text = "{\"jsonrpc\":\"2.0\",\"id\":";
  append_id(text, id);
  if (const EncodedResult* encoded = std::get_if<EncodedResult>(&outcome)) {
    // Room for the rest of the envelope and the line feed, so that the text is never moved.
    text.reserve(text.size() + 16 + encoded->json->size());
  }
  if (const Json* result = std::get_if<Json>(&outcome)) {
    text += ",\"result\":";
    text += dump(*result);
  } else if (const EncodedResult* encoded = std::get_if<EncodedResult>(&outcome)) {
    text += ",\"result\":";
    text += *encoded->json;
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

std::optional<Json> result_json(const Outcome& outcome) {
  if (const Json* result = std::get_if<Json>(&outcome)) return *result;
  if (const EncodedResult* encoded = std::get_if<EncodedResult>(&outcome)) {
    return Json::parse(*encoded->json);
  }
  return std::nullopt;
}

}  // namespace tallyra::mcp
