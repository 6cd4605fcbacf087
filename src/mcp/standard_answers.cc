/*
 * Answers the layer's own methods from the handler's server information: initialize with a version
 * negotiated from the request's params, server/discover as it is, and ping by the request's
 * attributed version.
 */
#include "mcp/standard_answers.h"

#include "mcp/protocol_version.h"
#include "mcp/rpc_errors.h"
#include "mcp/server_info_json.h"

namespace tallyra::mcp {

bool is_standard_method(const std::string& method) {
  return method == kInitialize || method == kDiscover || method == kPing;
}

std::optional<Outcome> standard_answer(const Handler& handler, const std::string& method,
                                       const Json& params, const std::string& protocol_version) {
  if (method == kInitialize) {
    std::string agreed = negotiate_protocol_version(requested_protocol_version(params));
    return Outcome{initialize_result(handler.server_info(), agreed)};
  }
  if (method == kDiscover) return Outcome{discover_result(handler.server_info())};
  if (method == kPing) {
    // An empty version counts as old, so ping is answered {}; only a version at least as new as
    // the newest known one gets method-not-found.
    if (protocol_version.empty() ||
        !is_at_least(protocol_version, known_protocol_versions().back())) {
      return Outcome{Json::object()};
    }
    return Outcome{method_not_found(method)};
  }
  return std::nullopt;
}

}  // namespace tallyra::mcp
