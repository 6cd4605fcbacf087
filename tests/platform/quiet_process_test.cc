// Quiet children: their end and exit code, the time limit, the temporary folder they are given,
// and nothing left behind (POSIX: no zombie, no process of the child's group).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/quiet_process.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

#ifndef _WIN32
#include <csignal>
#include <fstream>

namespace tallyra::platform {
namespace {

TEST(RunQuiet, ExitCodeOfAChildThatEnds) {
  const QuietRun run =
      run_quiet("/bin/sh", {"-c", "echo noise; echo more >&2; exit 3"}, std::chrono::seconds(20));
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.exited);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 3);
}

TEST(RunQuiet, ProgramThatCannotStart) {
  const QuietRun run = run_quiet("/nonexistent/browser", {}, std::chrono::seconds(1));
  EXPECT_FALSE(run.started);
  EXPECT_FALSE(run.exited);
}

TEST(RunQuiet, OverrunEndsTheWholeGroupAndLeavesNoZombie) {
  test_support::ScratchFolder scratch;
  const std::string pid_file = (scratch.path() / "helper").string();
  const auto start = std::chrono::steady_clock::now();
  const QuietRun run =
      run_quiet("/bin/sh", {"-c", "sleep 60 & echo $! > " + pid_file + "; sleep 60"},
                std::chrono::milliseconds(500));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.timed_out);
  EXPECT_FALSE(run.exited);
  // The helper the child started is gone too (kill with signal 0 asks whether it exists; once
  // killed, init reaps it shortly).
  const pid_t helper = std::stoi(test_support::read_file(pid_file));
  bool gone = false;
  for (int i = 0; i < 50 && !gone; ++i) {
    gone = kill(helper, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(gone);
  // Every child of this process has been reaped: no thread lists a child, zombie or not.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    EXPECT_EQ(test_support::read_file(task.path() / "children"), "") << task.path();
  }
}

TEST(RunQuiet, AGivenTemporaryFolderIsTheChildsAndTheRestOfTheEnvironmentStays) {
  const QuietRun run =
      run_quiet("/bin/sh", {"-c", R"([ "$TMPDIR" = /some/folder ] && [ -n "$PATH" ] && exit 7)"},
                std::chrono::seconds(20), "/some/folder");
  EXPECT_EQ(run.exit_code, 7);
}

}  // namespace
}  // namespace tallyra::platform

#else

namespace tallyra::platform {
namespace {

// cmd.exe reads its command line as it stands, so no argument holds a blank (none is quoted).
TEST(RunQuiet, AGivenTemporaryFolderIsTheChildsTempAndTmp) {
  const std::filesystem::path temp = L"C:\\tallyra-temp";
  const QuietRun run = run_quiet(L"C:\\windows\\system32\\cmd.exe",
                                 {"/c", "if", "%TEMP%==C:\\tallyra-temp", "if",
                                  "%TMP%==C:\\tallyra-temp", "if", "defined", "PATH", "exit", "7"},
                                 std::chrono::seconds(60), temp);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 7);
}

}  // namespace
}  // namespace tallyra::platform
#endif
