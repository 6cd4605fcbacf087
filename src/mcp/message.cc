#include "mcp/message.h"

#include <utility>

#include "mcp/json_text.h"
#include "mcp/nesting.h"
#include "mcp/rpc_errors.h"

namespace tallyra::mcp {
namespace {

bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Ids are strings or numbers; null, booleans, objects and arrays are refused.
bool is_valid_id(const Json& id) { return id.is_string() || id.is_number(); }

Incoming malformed(RpcError error, Json id = nullptr) {
  Incoming message;
  message.kind = Incoming::Kind::kMalformed;
  message.id = std::move(id);
  message.error = std::move(error);
  return message;
}

}  // namespace

Incoming decode_message(std::string_view line) {
  if (is_blank(line)) return Incoming{};
  // Refused before a value is built, since values are copied recursively later on. Whether the
  // line is JSON at all is still told apart: the check that accepts it builds nothing.
  if (nests_deeper_than(line, kMaxJsonDepth)) {
    return malformed(Json::accept(line.begin(), line.end()) ? invalid_request() : parse_error());
  }

  // The parser checks UTF-8 inside strings; any other non-ASCII byte is not a JSON token.
  RepeatedKeys repeated_params;
  Json json = parse_json(line, &repeated_params);
  if (json.is_discarded()) return malformed(parse_error());
  if (!json.is_object()) return malformed(invalid_request());

  auto id_it = json.find("id");
  const bool has_id = id_it != json.end();
  Json readable_id = has_id && is_valid_id(*id_it) ? *id_it : Json(nullptr);

  auto version = json.find("jsonrpc");
  if (version == json.end() || !version->is_string() || *version != "2.0") {
    return malformed(invalid_request(), std::move(readable_id));
  }
  if (has_id && !is_valid_id(*id_it)) return malformed(invalid_request());

  auto method = json.find("method");
  if (method == json.end()) {
    if (has_id && (json.contains("result") || json.contains("error"))) {
      Incoming response;
      response.kind = Incoming::Kind::kResponse;
      response.id = std::move(readable_id);
      return response;
    }
    return malformed(invalid_request(), std::move(readable_id));
  }
  if (!method->is_string()) return malformed(invalid_request(), std::move(readable_id));

  Json params = nullptr;
  if (auto it = json.find("params"); it != json.end()) {
    if (!it->is_null() && !it->is_object() && !it->is_array()) {
      return malformed(invalid_request(), std::move(readable_id));
    }
    params = std::move(*it);
  }

  Incoming message;
  message.kind = has_id ? Incoming::Kind::kRequest : Incoming::Kind::kNotification;
  message.id = std::move(readable_id);
  message.method = method->get<std::string>();
  message.params = std::move(params);
  message.repeated_params = std::move(repeated_params);
  return message;
}

}  // namespace tallyra::mcp
