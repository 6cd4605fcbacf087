// Naming the calling thread, so that debuggers and process tools show what it is for.
#pragma once

#include <string>
#include <string_view>

namespace tallyra::platform {

// Best effort: a platform without thread names, or a failure, leaves the thread unnamed. Linux
// keeps at most 15 bytes of the name.
void set_current_thread_name(std::string_view name);

// The calling thread's name as the system keeps it; empty where the platform has none.
std::string current_thread_name();

}  // namespace tallyra::platform
