/*
 * Builds the JSON text of the initialize answer for each version that negotiation can agree, and
 * of the discovery answer, once at construction by asking standard_answer. answer() then hands
 * these out as encoded results shared by every response instead of rebuilding them. Ping still
 * goes to standard_answer each time, and a successful result is swapped for the preset empty
 * object.
 */
#include "mcp/preset_answers.h"

#include <memory>
#include <utility>

#include "mcp/protocol_version.h"
#include "mcp/standard_answers.h"

namespace tallyra::mcp {
namespace {

EncodedResult encoded(const Json& result) {
  return EncodedResult{std::make_shared<const std::string>(
      result.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::strict))};
}

}  // namespace

PresetAnswers::PresetAnswers(const Handler& handler)
    : handler_(handler), empty_(encoded(Json::object())) {
  try {
    const Json no_params;
    // Every version a negotiation can agree: one per known version, and the one for any other.
    std::vector<std::string> asked = known_protocol_versions();
    asked.emplace_back();
    for (const std::string& version : asked) {
      const std::string agreed = negotiate_protocol_version(version);
      // Several asked versions can agree on the same one (unknown versions and the newest fall
      // back), so each agreed version is encoded only once.
      if (initialize_.contains(agreed)) continue;
      Json params = Json::object();
      params["protocolVersion"] = agreed;
      std::optional<Outcome> answer = standard_answer(handler, kInitialize, params, "");
      if (answer && std::holds_alternative<Json>(*answer)) {
        initialize_.emplace(agreed, encoded(std::get<Json>(*answer)));
      }
    }
    std::optional<Outcome> discover = standard_answer(handler, kDiscover, no_params, "");
    if (discover && std::holds_alternative<Json>(*discover)) {
      discover_ = encoded(std::get<Json>(*discover));
    }
  } catch (...) {
    // A server that cannot present itself now is asked again at each request, as without presets.
    initialize_.clear();
    discover_.reset();
  }
}

std::optional<Outcome> PresetAnswers::answer(const std::string& method, const Json& params,
                                             const std::string& protocol_version) const {
  if (method == kInitialize) {
    // Negotiates as the constructor did, so the key matches one built there; a missing key means
    // that answer could not be built.
    auto found = initialize_.find(negotiate_protocol_version(requested_protocol_version(params)));
    if (found == initialize_.end()) return std::nullopt;
    return Outcome{found->second};
  }
  if (method == kDiscover) {
    if (!discover_) return std::nullopt;
    return Outcome{*discover_};
  }
  if (method == kPing) {
    std::optional<Outcome> standard = standard_answer(handler_, method, params, protocol_version);
    if (standard && std::holds_alternative<Json>(*standard)) return Outcome{empty_};
    return standard;
  }
  return std::nullopt;
}

}  // namespace tallyra::mcp
