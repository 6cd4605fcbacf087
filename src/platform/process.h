// Child processes (never through a shell), processor count and local time.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallyra::platform {

struct CommandOutput {
  bool ok = false;         // the child's exit code was 0
  bool timed_out = false;  // the time limit was reached and the child killed (`ok` is false)
  std::string text;  // its standard output, then its standard error, as UTF-8 (invalid -> U+FFFD)
};

// Runs `program` with `args` (no shell interprets them), captures both output streams and waits for
// it, for at most `time_limit` in all. When the limit is reached the child is killed (Windows: with
// every process it started, through a job object; POSIX: the child itself, whose output is then no
// longer read) and the result has `timed_out` set, with the output read until then. Nothing when
// it could not be started or waited for.
std::optional<CommandOutput> run_command(const std::filesystem::path& program,
                                         const std::vector<std::string>& args,
                                         std::chrono::milliseconds time_limit);

// Number of logical processors, at least 1.
unsigned logical_cpu_count();

// The local date and time as "%Y-%m-%d %H:%M:%S".
std::string local_time_text();

}  // namespace tallyra::platform
