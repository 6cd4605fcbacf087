// Programs that run without a window or any output of theirs being read, such as a headless
// browser, and opening a file with the program the desktop associates with it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tallyra::platform {

struct QuietRun {
  bool started = false;    // the program could be started
  bool exited = false;     // it ended by itself within the time limit
  bool timed_out = false;  // the limit was reached; it was stopped with everything it started
  int exit_code = -1;      // its exit code when `exited` (POSIX: -1 after a signal)
};

// Runs `program` with `args` (no shell), standard input, output and error on the null device,
// and waits for its end for at most `time_limit`. The child is always waited for (POSIX: reaped,
// so no zombie stays); every process it started in its own group (POSIX: its process group;
// Windows: its job object) is ended with it, when it overran and also when it ended by itself,
// so that no helper of a browser outlives the call. A `temp_dir` that is not empty becomes the
// child's temporary folder (POSIX: TMPDIR; Windows: TEMP and TMP), so that what it leaves there
// when it is stopped stays where the caller can remove it; the rest of the environment is ours.
QuietRun run_quiet(const std::filesystem::path& program, const std::vector<std::string>& args,
                   std::chrono::milliseconds time_limit,
                   const std::filesystem::path& temp_dir = {});

// Opens `file` with the desktop's associated program and returns at once (Windows: ShellExecuteW
// "open"; POSIX: xdg-open, detached, its standard streams on the null device, reaped by a thread
// of its own). False when it could not be started; what the program then does is not looked at.
bool open_with_desktop(const std::filesystem::path& file);

}  // namespace tallyra::platform
