/*
 * Builds the bodies of tools/call results: one text content item plus an isError flag. Each body
 * is either a Json object or, for a large answer, pre-encoded text that the caller fills between a
 * fixed opening and closing. Failures are logged according to their kind before the error body is
 * made.
 */
#include "server/tool_result.h"

#include <memory>
#include <string>
#include <utility>

#include "log/log.h"
#include "mcp/rpc_errors.h"

namespace tallyra {
namespace {

Json call_tool_result(std::string text, bool is_error) {
  Json item = Json::object();
  item["type"] = "text";
  item["text"] = std::move(text);
  // Sized for the two keys written below.
  Json result = object_with_capacity(2);
  Json content = Json::array();
  content.push_back(std::move(item));  // an initializer list would copy the text
  result["content"] = std::move(content);
  result["isError"] = is_error;
  return result;
}

}  // namespace

mcp::Outcome json_result(Json value) {
  std::string text;
  try {
    // Strict error handling makes invalid UTF-8 throw instead of being replaced, which is turned
    // into the JSON-RPC serialization error.
    text = value.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::exception& e) {
    return mcp::serialize_error(e.what());
  }
  return call_tool_result(std::move(text), false);
}

std::string json_text_result_start() { return R"({"content":[{"type":"text","text":")"; }

mcp::Outcome json_text_result_end(std::string answer) {
  answer += R"("}],"isError":false})";
  return mcp::EncodedResult{std::make_shared<const std::string>(std::move(answer))};
}

void log_tool_error(const ToolError& error) {
  switch (error.kind) {
    // Only a COM error carries an HRESULT; the code is written in hex ahead of the error text.
    case ToolError::Kind::kCom:
      write_log(LogLevel::kError,
                "Tallyra error " + hex_code(error.hresult()) + ": " + error.text());
      return;
    case ToolError::Kind::kInput:
    case ToolError::Kind::kInternal:
      return;
  }
}

Json error_result(ToolError error) {
  log_tool_error(error);
  return call_tool_result(std::move(error.error.message), true);
}

}  // namespace tallyra
