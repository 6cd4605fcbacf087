/*
 * Tests how the command line tool finds the Claude Code program, formats step lines, bounds
 * Claude's answer time and names the installed server's path. Table cases check how PATH text
 * splits into candidate program paths for each path style. The fixture tests run find_claude on
 * real scratch folders, with PATH and the home variable set through ScopedEnv so both are restored
 * after each test. The time limit cases set TALLYRA_CLAUDE_TIMEOUT and check the limit as well as
 * the message that quotes it.
 */
#include "cli/claude.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra::cli {
namespace {

using test_support::ScopedEnv;
using test_support::ScratchFolder;
using test_support::write_file;
using Texts = std::vector<std::string>;

TEST(ClaudeCandidatesTest, WindowsPathList) {
  struct Case {
    std::string path;
    Texts candidates;
  };
  // Windows gives two candidates per usable entry, claude.exe before claude.cmd, in PATH order; a
  // trailing backslash or slash is not doubled, and forward slashes are kept as written.
  const Case cases[] = {
      {"C:\\a;D:\\b\\",
       {"C:\\a\\claude.exe", "C:\\a\\claude.cmd", "D:\\b\\claude.exe", "D:\\b\\claude.cmd"}},
      // A quoted stretch may hold the separator; the quotes are dropped.
      {"\"C:\\x;y\";C:/z/",
       {"C:\\x;y\\claude.exe", "C:\\x;y\\claude.cmd", "C:/z/claude.exe", "C:/z/claude.cmd"}},
      {"\\\\server\\share", {"\\\\server\\share\\claude.exe", "\\\\server\\share\\claude.cmd"}},
      // Empty and relative entries would resolve against the current folder: skipped.
      {";;.;bin;C:;C:bin;\\rooted;\"\";C:\\ok", {"C:\\ok\\claude.exe", "C:\\ok\\claude.cmd"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(claude_candidates(c.path, PathStyle::kWindows), c.candidates) << c.path;
  }
}

TEST(ClaudeCandidatesTest, PosixPathList) {
  struct Case {
    std::string path;
    Texts candidates;
  };
  // POSIX gives one candidate per absolute entry; ".", "bin", "./bin" and "~/bin" give none, since
  // "~" is not expanded, and a backslash is an ordinary character.
  const Case cases[] = {
      {"/usr/local/bin:/opt/x/", {"/usr/local/bin/claude", "/opt/x/claude"}},
      // No quoting on POSIX: the quote is part of the name.
      {"\"/a:b\"", {}},
      {"/:/a\\b", {"/claude", "/a\\b/claude"}},
      {"::.:bin:./bin:~/bin:/ok", {"/ok/claude"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(claude_candidates(c.path, PathStyle::kPosix), c.candidates) << c.path;
  }
}

TEST(ConsoleLineTest, TheTwoFormsOfAStepLine) {
  EXPECT_EQ(ok_line("Tallyra is installed."), "  [OK] Tallyra is installed.\n");
  // The text is copied as is: percent signs, braces and a backslash followed by n are not treated
  // as format codes or escapes.
  EXPECT_EQ(fail_line("50% {} \\n"), "  [!!] 50% {} \\n\n");
  EXPECT_EQ(ok_line(""), "  [OK] \n");
}

// find_claude on this machine, with PATH and the home variable pointing into a scratch folder.
class FindClaudeTest : public ::testing::Test {
 protected:
#ifdef _WIN32
  // The separator, home variable and program name follow the platform that find_claude runs on.
  static constexpr char kSeparator = ';';
  static constexpr const char* kHomeVariable = "USERPROFILE";
  static constexpr const char* kProgram = "claude.exe";
#else
  static constexpr char kSeparator = ':';
  static constexpr const char* kHomeVariable = "HOME";
  static constexpr const char* kProgram = "claude";
#endif

  std::filesystem::path folder(const std::string& name) {
    const auto path = scratch_.path() / name;
    std::filesystem::create_directories(path);
    return path;
  }
  std::filesystem::path program(const std::string& folder_name, const std::string& name) {
    const auto path = folder(folder_name) / name;
    write_file(path, "program");
    return path;
  }
  // Joins the entries with the platform separator, so empty entries survive as empty stretches; an
  // empty list gives an empty PATH.
  void set_path(const std::vector<std::string>& entries) {
    std::string value;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) value += kSeparator;
      value += entries[i];
    }
    path_.set(value);
  }
  std::string shown(const std::filesystem::path& path) { return platform::display_path(path); }

  ScratchFolder scratch_;
  ScopedEnv path_{"PATH"};
  ScopedEnv home_{kHomeVariable};
};

TEST_F(FindClaudeTest, EarlierFolderWinsAndFoldersNamedLikeTheProgramArePassedOver) {
  // "a" holds a folder named like the program and "missing" holds nothing, so the search passes
  // both and takes "b" before "c".
  std::filesystem::create_directories(folder("a") / kProgram);
  program("b", kProgram);
  program("c", kProgram);
  // With no home variable there is no fallback, so only PATH can supply the answer.
  home_.unset();
  set_path({shown(folder("missing")), shown(folder("a")), shown(folder("b")), shown(folder("c"))});
  EXPECT_EQ(find_claude(), folder("b") / kProgram);
}

// The fallback is home/.local/bin/program. It is found when PATH holds no match, loses to a PATH
// match, and is not used once PATH is unset.
TEST_F(FindClaudeTest, HomeFallbackComesLastAndOnlyWithPath) {
  const auto fallback = program("home/.local/bin", kProgram);
  home_.set(shown(folder("home")));
  set_path({shown(folder("empty"))});
  EXPECT_EQ(find_claude(), fallback);

  const auto in_path = program("p", kProgram);
  set_path({shown(folder("p"))});
  EXPECT_EQ(find_claude(), in_path);

  path_.unset();
  // No result even though the home fallback still exists: without PATH nothing is searched.
  EXPECT_EQ(find_claude(), std::nullopt);
}

TEST_F(FindClaudeTest, NothingIsTakenFromTheCurrentFolder) {
  program("cwd", kProgram);
  program("cwd/bin", kProgram);
  program("cwd/.local/bin", kProgram);
  const auto previous = std::filesystem::current_path();
  // Every relative PATH entry and the empty home would resolve inside "cwd", where copies of the
  // program wait.
  std::filesystem::current_path(folder("cwd"));
  set_path({"", ".", "bin", ""});
  home_.set("");
  const auto found = find_claude();
  // Restored right after the call, so the assertion and later tests run in the original current
  // folder.
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, std::nullopt);
}

#ifdef _WIN32
// Folder order decides before file name: the first folder's claude.cmd beats the second folder's
// claude.exe, and once the first folder holds claude.exe too, that wins.
TEST_F(FindClaudeTest, WindowsTriesClaudeExeThenClaudeCmd) {
  const auto cmd_first = program("first", "claude.cmd");
  program("second", "claude.exe");
  home_.unset();
  set_path({shown(folder("first")), shown(folder("second"))});
  EXPECT_EQ(find_claude(), cmd_first);

  const auto exe = program("first", "claude.exe");
  EXPECT_EQ(find_claude(), exe);
}
#else
// A link to a folder and a dangling link are passed over; a link to a file is returned as the
// link's own path, not its target.
TEST_F(FindClaudeTest, ALinkToAProgramCountsAndALinkToAFolderDoesNot) {
  const auto target = program("pkg", "claude.real");
  std::filesystem::create_directories(folder("links"));
  std::filesystem::create_directory_symlink(folder("pkg"), folder("dirlink") / kProgram);
  std::filesystem::create_symlink(target, folder("links") / kProgram);
  std::filesystem::create_symlink(scratch_.path() / "nowhere", folder("dangling") / kProgram);
  home_.unset();
  set_path({shown(folder("dirlink")), shown(folder("dangling")), shown(folder("links"))});
  EXPECT_EQ(find_claude(), folder("links") / kProgram);
}
#endif

TEST(ClaudeTimeLimitTest, SixtySecondsUnlessTestsSetAWholeNumber) {
  ScopedEnv limit("TALLYRA_CLAUDE_TIMEOUT");
  struct Case {
    std::optional<std::string> value;
    long seconds;
    std::string text;
  };
  const std::string stopped = " and was stopped.";
  // Whole numbers from 1 to 86400 are taken, leading zeros included, and the message says "second"
  // only for 1.
  const Case cases[] = {
      {std::nullopt, 60, "Claude Code did not answer within 60 seconds" + stopped},
      {"1", 1, "Claude Code did not answer within 1 second" + stopped},
      {"2", 2, "Claude Code did not answer within 2 seconds" + stopped},
      {"86400", 86400, "Claude Code did not answer within 86400 seconds" + stopped},
      {"007", 7, "Claude Code did not answer within 7 seconds" + stopped},
      // Anything else is ignored: the default holds.
      {"", 60, ""},
      {"0", 60, ""},
      {"86401", 60, ""},
      {"999999", 60, ""},
      {"-5", 60, ""},
      {"1.5", 60, ""},
      {" 5", 60, ""},
      {"5s", 60, ""},
  };
  for (const Case& c : cases) {
    if (c.value) {
      limit.set(*c.value);
    } else {
      limit.unset();
    }
    // value_or labels the default case "(unset)" in a failure message.
    EXPECT_EQ(claude_time_limit().count(), c.seconds) << c.value.value_or("(unset)");
    // Cases with an empty text only check that the limit falls back to 60.
    if (!c.text.empty()) {
      EXPECT_EQ(claude_timeout_text(), c.text);
    }
  }
}

TEST(InstalledExePathTest, BinFolderOfTheDataFolder) {
  test_support::ScratchDataFolder scratch;
#ifdef _WIN32
  const char* program = "tallyra-mcp.exe";
#else
  const char* program = "tallyra-mcp";
#endif
  // Both sides are compared as display_path shows them, so differences in how the paths are
  // spelled don't matter.
  EXPECT_EQ(platform::display_path(installed_exe_path()),
            platform::display_path(scratch.path() / "TallyraMCP" / "bin" / program));
}

}  // namespace
}  // namespace tallyra::cli
