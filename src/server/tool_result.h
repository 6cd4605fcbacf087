// The three shapes of a tool's result. Every tool ends with exactly one of them.
#pragma once

#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "mcp/handler.h"

namespace tallyra {

// Success: one text item holding the compact JSON of `value`, "isError" false. A value that cannot
// be written as JSON text gives the JSON-RPC error -32603 "fail to serialize response to json".
mcp::Outcome json_result(Json value);

// A success written straight as text, for a large value: the answer begins with
// `json_text_result_start()`, the caller appends the value's compact JSON text escaped as the
// contents of a JSON string, and `json_text_result_end` closes it. The same bytes as
// `json_result` of that value.
std::string json_text_result_start();
mcp::Outcome json_text_result_end(std::string answer);

// Failure from a ToolError: its message alone, "isError" true. A COM error is logged first as
// "Tallyra error {:#x}: {}".
Json tool_error_result(ToolError error);

// Failure the tool detected and worded itself: the message, "isError" true; nothing logged.
Json text_error_result(std::string_view message);

}  // namespace tallyra
