// Starting a thread whose stack size the caller chooses.
//
// The default stack of a new thread differs by system (8 MB on Linux from the shell's limit, 1 MB
// or 2 MB on Windows from the program file) and is too small for some callers: the COM worker
// hands SQL to a database engine whose parser and compiler recurse once per level of the
// statement's expressions.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tallyra::platform {

// Starts `body` on a new detached thread with a stack of at least `stack_bytes` (reserved address
// space: the system commits pages only as they are touched). The system's reason when the thread
// cannot be started; `body` is then not run.
std::optional<std::string> start_detached_thread(std::size_t stack_bytes,
                                                 std::function<void()> body);

}  // namespace tallyra::platform
