// Serving MCP over a line transport: JSON-RPC 2.0, one UTF-8 message per line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <asio/any_io_executor.hpp>

#include "mcp/handler.h"

namespace tallyra::mcp {

// The transport: a blocking line reader and a writer. The session reads on the calling thread;
// `write` may be called from any thread, one call at a time (the session serialises its writes).
struct Transport {
  std::function<std::optional<std::string>()> read_line;  // nothing at end of input
  // True when `read_line` has a line at hand without waiting for input; may be left empty.
  std::function<bool()> line_ready;
  // Writes one or more whole messages, each followed by its line feed.
  std::function<bool(std::string_view)> write;
};

// How serving ended.
struct ServeEnd {
  bool ok = true;     // false: the initialisation phase failed
  std::string error;  // the failure's message when !ok
};

// Runs the MCP lifecycle on the calling thread: waits for initialize (answering it with the
// handler's server information after protocol-version negotiation), then reads one message per
// line and runs each request as its own task on `executor` until the input ends. Before returning
// it waits for the requests still in progress to be answered.
ServeEnd serve(Handler& handler, Transport& transport, const asio::any_io_executor& executor);

// The transport over the process's standard input and output.
Transport stdio_transport();

}  // namespace tallyra::mcp
