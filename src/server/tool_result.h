// The three shapes of a tool's result. Every tool ends with exactly one of them.
#pragma once

#include <string>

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

// A failed call: the error's text alone, "isError" true. Its kind decides what is logged: the
// application's (COM) error first as "Tallyra error {:#x}: {}"; the caller's input and our own
// failures nothing here, since dispatch logs every failed call with the text sent.
Json error_result(ToolError error);

// The log line `error_result` leaves for `error`, for a failure the tool answers around.
void log_tool_error(const ToolError& error);

}  // namespace tallyra
