// run_command against a real child: this test program itself, started again in a child mode that
// the environment selects before any test runs.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra::platform {
namespace {

using test_support::ScratchFolder;
using test_support::write_file;

constexpr char kChildModeVariable[] = "TALLYRA_PLATFORM_TEST_CHILD";
// Far more than any of these children needs; only the time-limit tests set a short one.
constexpr std::chrono::seconds kLimit(120);

// The arguments this process was started with, after the program name.
std::vector<std::string> own_args() {
#ifdef _WIN32
  return command_line_args(0, nullptr);
#else
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string::size_type start = 0;
  while (start < all.size()) {
    const auto end = all.find('\0', start);
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
#endif
}

void write_stderr(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

int run_child(const std::string& mode) {
  set_binary_stdio();
  if (mode == "echo-args") {
    for (const auto& arg : own_args()) write_stdout("[" + arg + "]\n");
    return 0;
  }
  if (mode == "both-streams") {
    write_stderr("E1");
    write_stdout("O1");
    write_stderr("E2");
    return 0;
  }
  if (mode == "exit-3") {
    write_stdout("out");
    write_stderr("err");
    return 3;
  }
  if (mode == "stderr-only") {
    write_stderr("only error");
    return 0;
  }
  if (mode == "large") {
    // Far more than a pipe holds, on the stream that a one-at-a-time reader would not read first.
    write_stderr(std::string(300000, 'e'));
    write_stdout(std::string(300000, 'o'));
    write_stderr(std::string(300000, 'e'));
    return 0;
  }
  if (mode == "parts") {
    // More parts than one gathered write takes, empty ones, and one far larger than a pipe holds.
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
      texts.push_back(i == 1500 ? std::string(300000, 'L') : "p" + std::to_string(i) + "\n");
      if (i % 7 == 0) texts.emplace_back();
    }
    std::vector<std::string_view> parts(texts.begin(), texts.end());
    return write_stdout_parts(parts) ? 0 : 1;
  }
  if (mode == "bad-utf8") {
    write_stdout("a\xFFz");
    write_stderr("\xC3");
    return 0;
  }
  if (mode == "hang") {
    write_stdout("before");
    write_stderr("waiting");
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
  }
  if (mode == "hang-without-outputs") {
    // Ends both streams, so that only the wait for the child's end can notice the hang.
    std::fclose(stdout);
    std::fclose(stderr);
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
  }
  if (mode == "read-stdin") {
    char buffer[16];
    write_stdout(read_stdin(buffer, sizeof buffer) == 0 ? "end" : "data");
    return 0;
  }
  return 99;
}

// Runs before main: in a child the tests never start.
const bool kIsChild = [] {
  if (auto mode = env_get(kChildModeVariable)) std::exit(run_child(*mode));
  return false;
}();

class RunCommandTest : public testing::Test {
 protected:
  void TearDown() override { env_unset(kChildModeVariable); }

  std::optional<CommandOutput> run_child_mode(const std::string& mode,
                                              const std::vector<std::string>& args = {},
                                              std::chrono::milliseconds limit = kLimit) {
    env_set(kChildModeVariable, mode);
    auto self = current_exe_path();
    EXPECT_TRUE(self.has_value());
    if (!self) return std::nullopt;
    return run_command(*self, args, limit);
  }
};

TEST_F(RunCommandTest, ArgumentsArriveWhole) {
  const std::vector<std::string> args = {"plain",
                                         "",
                                         "a b",
                                         "key=value",
                                         "tab\there",
                                         "quo\"te",
                                         "trail\\",
                                         "sp ace\\",
                                         "50%",
                                         "%PATH%",
                                         "a&b|c^d<e>f",
                                         "!x!",
                                         "caf\xC3\xA9 \xE6\x97\xA5",
                                         "--scope",
                                         "$(echo)",
                                         "*",
                                         "'single'"};
  auto output = run_child_mode("echo-args", args);
  ASSERT_TRUE(output.has_value());
  std::string expected;
  for (const auto& arg : args) expected += "[" + arg + "]\n";
  EXPECT_TRUE(output->ok);
  EXPECT_EQ(output->text, expected);
}

TEST_F(RunCommandTest, StandardOutputComesFirstThenStandardError) {
  auto output = run_child_mode("both-streams");
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(output->ok);
  EXPECT_EQ(output->text, "O1E1E2");
}

TEST_F(RunCommandTest, NonZeroExitIsNotOkButKeepsTheText) {
  auto output = run_child_mode("exit-3");
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(output->ok);
  EXPECT_EQ(output->text, "outerr");
}

TEST_F(RunCommandTest, OnlyStandardErrorWithExitZeroIsOk) {
  auto output = run_child_mode("stderr-only");
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(output->ok);
  EXPECT_EQ(output->text, "only error");
}

TEST_F(RunCommandTest, LargeOutputOnBothStreamsDoesNotStall) {
  auto output = run_child_mode("large");
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(output->ok);
  EXPECT_EQ(output->text, std::string(300000, 'o') + std::string(600000, 'e'));
}

TEST_F(RunCommandTest, PartsAreWrittenWholeAndInOrder) {
  auto output = run_child_mode("parts");
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(output->ok);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    expected += i == 1500 ? std::string(300000, 'L') : "p" + std::to_string(i) + "\n";
  }
  EXPECT_EQ(output->text.size(), expected.size());
  EXPECT_TRUE(output->text == expected);
}

TEST_F(RunCommandTest, InvalidUtf8IsReplacedPerStream) {
  auto output = run_child_mode("bad-utf8");
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->text, "a\xEF\xBF\xBDz\xEF\xBF\xBD");
}

TEST_F(RunCommandTest, StandardInputIsAtItsEnd) {
  auto output = run_child_mode("read-stdin");
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->text, "end");
}

// A child that neither ends nor writes is killed at the limit; what it wrote before is kept.
TEST_F(RunCommandTest, ChildOverItsTimeIsKilled) {
  struct Case {
    const char* mode;
    const char* text;
    std::chrono::milliseconds limit;  // room for the child to start and write (wine is slow)
  };
  const Case cases[] = {{"hang", "beforewaiting", std::chrono::seconds(3)},
                        {"hang-without-outputs", "", std::chrono::milliseconds(500)}};
  for (const Case& c : cases) {
    auto output = run_child_mode(c.mode, {}, c.limit);
    ASSERT_TRUE(output.has_value()) << c.mode;
    EXPECT_TRUE(output->timed_out) << c.mode;
    EXPECT_FALSE(output->ok) << c.mode;
    EXPECT_EQ(output->text, c.text) << c.mode;
  }
}

TEST_F(RunCommandTest, ChildWithinItsTimeIsNotMarked) {
  auto output = run_child_mode("exit-3", {}, std::chrono::seconds(60));
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(output->timed_out);
  EXPECT_EQ(output->text, "outerr");
}

TEST(RunCommandFailureTest, MissingProgramGivesNothing) {
  ScratchFolder folder;
  EXPECT_EQ(run_command(folder.path() / "no-such-program.exe", {"a"}, kLimit), std::nullopt);
  EXPECT_EQ(run_command(folder.path() / "no-such-script.cmd", {"a"}, kLimit), std::nullopt);
}

TEST(RunCommandFailureTest, FileThatIsNotAProgramGivesNothing) {
  // Executable by its permissions (or its name), but no shell steps in to run it as a script.
  ScratchFolder folder;
  const auto file = folder.path() / "not-a-program.exe";
  write_file(file, "echo this must not run\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  EXPECT_EQ(run_command(file, {}, kLimit), std::nullopt);
}

#ifdef _WIN32

// wine's command interpreter expands "%" differently from Windows' own (it does not take the
// empty substring of %cd% that keeps a "%" literal), so the "%" cases run on Windows only.
bool under_wine() { return env_get("WINECONFIGDIR").has_value(); }

std::string without_carriage_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The case of Claude Code's npm shim: a batch file that hands its arguments on to a program.
TEST_F(RunCommandTest, BatchFileHandsArgumentsOnUnchanged) {
  ScratchFolder folder;
  const auto shim = folder.path() / "shim.cmd";
  write_file(shim, "@\"" + display_path(*current_exe_path()) + "\" %*\r\n");
  env_set(kChildModeVariable, "echo-args");
  std::vector<std::string> args = {"mcp",   "add",        "a b",     "TALLYR_ALLOW_WRITE=true",
                                   "a&b|c", "quo\"te",    "trail\\", "!x!",
                                   "",      "caf\xC3\xA9"};
  if (!under_wine()) args.insert(args.end(), {"50%", "%PATH%", "%%", "a%b%c"});
  auto output = run_command(shim, args, kLimit);
  ASSERT_TRUE(output.has_value());
  std::string expected;
  for (const auto& arg : args) expected += "[" + arg + "]\n";
  EXPECT_TRUE(output->ok);
  EXPECT_EQ(output->text, expected);
}

TEST(RunCommandBatchTest, BatchFileSeesArgumentsWithBlanksAndEqualsWhole) {
  ScratchFolder folder;
  const auto script = folder.path() / "show.cmd";
  write_file(script, "@echo off\r\necho [%~1]\r\necho [%~2]\r\necho [%~3]\r\nexit /b 0\r\n");
  const std::string third = under_wine() ? "a,b;c" : "%PATH%";
  auto output = run_command(script, {"a b", "key=value", third}, kLimit);
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(output->ok);
  EXPECT_EQ(without_carriage_returns(output->text), "[a b]\n[key=value]\n[" + third + "]\n");
}

TEST(RunCommandBatchTest, BatchExitCodeIsReported) {
  ScratchFolder folder;
  const auto script = folder.path() / "fail.bat";
  write_file(script, "@echo off\r\necho failing\r\nexit /b 2\r\n");
  auto output = run_command(script, {}, kLimit);
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(output->ok);
  EXPECT_EQ(without_carriage_returns(output->text), "failing\n");
}

// The batch file's interpreter starts the program that hangs: both are stopped at the limit,
// or the program would hold the output pipes open and the run would not end.
TEST_F(RunCommandTest, BatchFileOverItsTimeIsStoppedWithWhatItStarted) {
  ScratchFolder folder;
  const auto shim = folder.path() / "shim.cmd";
  write_file(shim, "@\"" + display_path(*current_exe_path()) + "\" %*\r\n");
  env_set(kChildModeVariable, "hang");
  auto output = run_command(shim, {}, std::chrono::seconds(2));
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(output->timed_out);
  EXPECT_EQ(output->text, "beforewaiting");
}

TEST(RunCommandBatchTest, LineBreakInABatchArgumentRefusesTheStart) {
  ScratchFolder folder;
  const auto script = folder.path() / "show.cmd";
  write_file(script, "@echo off\r\necho [%~1]\r\n");
  EXPECT_EQ(run_command(script, {"a\nb"}, kLimit), std::nullopt);
}

#else

TEST(RunCommandShellTest, NoShellInterpretsArguments) {
  auto output = run_command("/bin/echo", {"$HOME", "*", "a;b", "`id`"}, kLimit);
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->text, "$HOME * a;b `id`\n");
}

#endif

}  // namespace
}  // namespace tallyra::platform
