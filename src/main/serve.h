// Serving MCP over standard input and output until the client goes away.
#pragma once

#include "common/result.h"

namespace tallyra {

// The number of worker threads for request tasks: TALLYR_WORKER_THREADS when it is a positive
// whole number, else the number of logical processors.
unsigned worker_thread_count();

// Starts the COM worker, builds the server with the tools the permissions allow, and serves until
// the input ends. Ok, or an error whose text is the error chain ("message: cause: ..."). When
// requests are still in progress a moment after the input has ended, the process leaves at once
// without them (after a write job under way has ended), with exit status 0.
// TALLYR_READ_TIME_LIMIT_MS, a positive whole number, sets the time budget of reading rows (30
// seconds otherwise).
Status serve(bool allow_write, bool allow_delete);

}  // namespace tallyra
