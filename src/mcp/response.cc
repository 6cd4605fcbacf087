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
// directly: a result value is dumped in place, an encoded one is placed as it is, never copied
// into an envelope first. Throws when a value cannot be written, before anything is appended.
void envelope(Outgoing& out, const Json& id, const Outcome& outcome) {
  std::string head = "{\"jsonrpc\":\"2.0\",\"id\":";
  append_id(head, id);
  if (const Json* result = std::get_if<Json>(&outcome)) {
    head += ",\"result\":";
    head += dump(*result);
    head += '}';
    out.append(head);
  } else if (const EncodedResult* encoded = std::get_if<EncodedResult>(&outcome)) {
    head += ",\"result\":";
    out.append(head);
    out.append_shared(encoded->json);
    out.push_back('}');
  } else {
    head += ",\"error\":";
    head += dump(error_object(std::get<RpcError>(outcome)));
    head += '}';
    out.append(head);
  }
}

}  // namespace

void append_response(Outgoing& out, const Json& id, const Outcome& outcome) {
  try {
    envelope(out, id, outcome);
  } catch (const Json::exception& e) {
    // The reason is the writer's own text; it holds only ASCII, so this always dumps.
    envelope(out, id, serialize_error(e.what()));
  }
}

std::string encode_response(const Json& id, const Outcome& outcome) {
  Outgoing out;
  append_response(out, id, outcome);
  return out.flat();
}

std::optional<Json> result_json(const Outcome& outcome) {
  if (const Json* result = std::get_if<Json>(&outcome)) return *result;
  if (const EncodedResult* encoded = std::get_if<EncodedResult>(&outcome)) {
    return Json::parse(*encoded->json);
  }
  return std::nullopt;
}

}  // namespace tallyra::mcp
