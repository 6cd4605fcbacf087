// The layer's answers that never change while serving, written as JSON text once when serving
// starts: initialize for each protocol version it can agree, server/discover, and ping's empty
// result. The server information is asked for once, here, instead of at each request.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "common/json.h"
#include "mcp/handler.h"

namespace tallyra::mcp {

class PresetAnswers {
 public:
  // Asks `handler` for its information and writes the answers. When that fails, nothing is preset
  // and `answer` gives nothing for the methods that need the information.
  explicit PresetAnswers(const Handler& handler);

  // The preset answer to a request of one of the layer's own methods, as `standard_answer` gives
  // it; nothing when there is none (another method, or no information).
  std::optional<Outcome> answer(const std::string& method, const Json& params,
                                const std::string& protocol_version) const;

 private:
  const Handler& handler_;
  std::map<std::string, EncodedResult, std::less<>> initialize_;  // by agreed version
  std::optional<EncodedResult> discover_;
  EncodedResult empty_;
};

}  // namespace tallyra::mcp
