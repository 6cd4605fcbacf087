// Serving MCP over a line transport: JSON-RPC 2.0, one UTF-8 message per line.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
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
  // Writes the parts one after another as one stream of bytes: together they are one or more
  // whole messages, each followed by its line feed (a message may be split between parts).
  std::function<bool(std::span<const std::string_view>)> write;
};

// What serving takes on at once, and how long it waits at the end of input.
struct ServeLimits {
  // Reading pauses while this many requests are in progress (their lines included)...
  std::size_t max_requests_in_progress = 1024;
  // ...or while this many bytes of answers wait to be written (a client that does not read).
  std::size_t max_unwritten_bytes = 8u << 20;
  // Once the input has ended, requests in progress get this long to be answered; the rest are
  // then cancelled and get `cancel_grace` more to end before serving leaves them.
  std::chrono::milliseconds end_grace = std::chrono::milliseconds(600);
  std::chrono::milliseconds cancel_grace = std::chrono::milliseconds(300);
};

// How serving ended.
struct ServeEnd {
  bool ok = true;     // false: the initialisation phase failed
  std::string error;  // the failure's message when !ok
  // Requests still in progress when serving left them (their answers are dropped). Their tasks
  // may still run afterwards: the caller keeps the handler, the transport and the executor alive,
  // or ends the process.
  std::size_t left_running = 0;
};

// Runs the MCP lifecycle on the calling thread: waits for initialize (answering it with the
// handler's server information after protocol-version negotiation), then reads one message per
// line and runs each request as its own task on `executor` until the input ends, within `limits`.
// A request that the handler answers runs on a strand of its own and can be withdrawn by
// notifications/cancelled (params.requestId): its task is cancelled and no answer is written for
// it. Once the input has ended it waits for the requests still in progress within the limits'
// graces.
ServeEnd serve(Handler& handler, Transport& transport, const asio::any_io_executor& executor,
               const ServeLimits& limits = {});

// The transport over the process's standard input and output.
Transport stdio_transport();

}  // namespace tallyra::mcp
