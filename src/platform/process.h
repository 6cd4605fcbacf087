// Child processes (never through a shell), processor count and local time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallyra::platform {

struct CommandOutput {
  bool ok = false;   // the child's exit code was 0
  std::string text;  // its standard output, then its standard error, as UTF-8 (invalid -> U+FFFD)
};

// Runs `program` with `args` (no shell interprets them), captures both output streams and waits for
// it. Nothing when it could not be started or waited for.
std::optional<CommandOutput> run_command(const std::filesystem::path& program,
                                         const std::vector<std::string>& args);

// Number of logical processors, at least 1.
unsigned logical_cpu_count();

// The local date and time as "%Y-%m-%d %H:%M:%S".
std::string local_time_text();

}  // namespace tallyra::platform
