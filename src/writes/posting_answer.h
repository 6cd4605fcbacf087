// The answer the three posting tools share.
#pragma once

#include <utility>

#include "common/json.h"
#include "common/result.h"
#include "server/tool_result.h"

namespace tallyra {

// The saved record's key fields as the tool's result, or its error.
inline mcp::Outcome posting_answer(Result<Json> reply) {
  if (!reply) return error_result(std::move(reply).error());
  return json_result(std::move(reply).value());
}

}  // namespace tallyra
