// Serving MCP over standard input and output until the client goes away.
#pragma once

#include <optional>
#include <string>

namespace tallyra {

// The number of worker threads for request tasks: TALLYR_WORKER_THREADS when it is a positive
// whole number, else the number of logical processors.
unsigned worker_thread_count();

// Starts the COM worker, builds the server with the tools the permissions allow, and serves until
// the input ends. Nothing on success; otherwise the error chain ("message: cause: ...").
std::optional<std::string> serve(bool allow_write, bool allow_delete);

}  // namespace tallyra
