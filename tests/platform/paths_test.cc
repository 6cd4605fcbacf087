/*
 * Tests the path helpers. join_path, checked through display_path against a per-platform table,
 * puts exactly one separator after a base. UTF-8 names survive path_from_utf8 and display_path and
 * work as real file names. temp_dir and default_data_base follow environment variables set through
 * ScopedEnv. current_exe_path finds this test program, and is_file holds only for existing
 * non-folders, following links on POSIX.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra::platform {
namespace {

using test_support::ScopedEnv;
using test_support::ScratchFolder;
using test_support::write_file;

// One table row: a base path in UTF-8 and the display text expected once "TallyraMCP" is joined to
// it.
struct JoinCase {
  std::string base;
  std::string expected;
};

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, PutsOneSeparatorBetween) {
  EXPECT_EQ(display_path(join_path(path_from_utf8(GetParam().base), "TallyraMCP")),
            GetParam().expected);
}

#ifdef _WIN32
// A trailing separator is not doubled, forward slashes come out as backslashes, a bare drive gains
// a separator, and an empty base gives just the name.
INSTANTIATE_TEST_SUITE_P(Table, JoinPathTest,
                         testing::Values(JoinCase{"C:\\Users\\me\\AppData\\Local",
                                                  "C:\\Users\\me\\AppData\\Local\\TallyraMCP"},
                                         JoinCase{"C:\\Temp\\", "C:\\Temp\\TallyraMCP"},
                                         JoinCase{"C:/Temp/", "C:\\Temp\\TallyraMCP"},
                                         JoinCase{"C:", "C:\\TallyraMCP"},
                                         JoinCase{"", "TallyraMCP"},
                                         JoinCase{"relative", "relative\\TallyraMCP"}));
#else
// A trailing slash, including the root alone, is not doubled; an empty or relative base gives a
// relative result.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinPathTest,
    testing::Values(JoinCase{"/home/me/.local/share", "/home/me/.local/share/TallyraMCP"},
                    JoinCase{"/tmp/", "/tmp/TallyraMCP"}, JoinCase{"/", "/TallyraMCP"},
                    JoinCase{"", "TallyraMCP"}, JoinCase{"relative", "relative/TallyraMCP"}));
#endif

TEST(PathsTest, Utf8NamesRoundTrip) {
  const std::string name = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";
  EXPECT_EQ(display_path(path_from_utf8(name)), name);
  ScratchFolder folder;
  const auto file = folder.path() / path_from_utf8(name);
  write_file(file, "x");
  EXPECT_TRUE(is_file(file));
}

#ifdef _WIN32
TEST(PathsTest, DisplayUsesBackslashes) {
  EXPECT_EQ(display_path(path_from_utf8("C:/a/b") / "c"), "C:\\a\\b\\c");
}

TEST(PathsTest, TemporaryFolderFollowsTmp) {
  ScratchFolder folder;
  ScopedEnv tmp("TMP");
  tmp.set(display_path(folder.path()));
  // temp_dir ends in a backslash, so the expected text is the folder plus one, and
  // default_data_base equals temp_dir here.
  EXPECT_EQ(display_path(temp_dir()), display_path(folder.path()) + "\\");
  EXPECT_EQ(default_data_base(), temp_dir());
}
#else
TEST(PathsTest, TemporaryFolderIsTmpdirElseTmp) {
  ScopedEnv tmpdir("TMPDIR");
  tmpdir.set("/var/tmp/x");
  EXPECT_EQ(temp_dir(), "/var/tmp/x");
  // An empty TMPDIR counts as unset, giving /tmp just as when it is absent.
  tmpdir.set("");
  EXPECT_EQ(temp_dir(), "/tmp");
  tmpdir.unset();
  EXPECT_EQ(temp_dir(), "/tmp");
}

// HOME and TMPDIR are set first so each step changes only one variable; the steps show the order
// XDG_DATA_HOME, then HOME plus .local/share, then temp_dir.
TEST(PathsTest, DataBaseIsXdgDataHomeElseHomeLocalShareElseTemp) {
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  ScopedEnv tmpdir("TMPDIR");
  home.set("/home/me");
  tmpdir.set("/var/tmp/x");

  xdg.set("/data/xdg");
  EXPECT_EQ(default_data_base(), "/data/xdg");
  xdg.set("relative/xdg");  // only an absolute path counts
  EXPECT_EQ(default_data_base(), "/home/me/.local/share");
  xdg.set("");
  EXPECT_EQ(default_data_base(), "/home/me/.local/share");
  xdg.unset();
  EXPECT_EQ(default_data_base(), "/home/me/.local/share");
  home.unset();
  EXPECT_EQ(default_data_base(), "/var/tmp/x");
}
#endif

TEST(PathsTest, CurrentExecutableIsThisTestProgram) {
  const auto self = current_exe_path();
  ASSERT_TRUE(self.has_value());
  EXPECT_TRUE(self->is_absolute());
  EXPECT_TRUE(is_file(*self));
  // stem drops any extension, so the same expected name matches with or without .exe.
  EXPECT_EQ(self->stem(), "platform_tests");
}

TEST(PathsTest, IsFileOnlyForExistingNonFolders) {
  ScratchFolder folder;
  write_file(folder.path() / "file.txt", "x");
  // A folder named like an executable is still not a file.
  std::filesystem::create_directory(folder.path() / "claude.exe");
  EXPECT_TRUE(is_file(folder.path() / "file.txt"));
  EXPECT_FALSE(is_file(folder.path() / "claude.exe"));
  EXPECT_FALSE(is_file(folder.path() / "missing.exe"));
  EXPECT_FALSE(is_file(folder.path()));
}

#ifndef _WIN32
TEST(PathsTest, IsFileFollowsLinks) {
  ScratchFolder folder;
  write_file(folder.path() / "file.txt", "x");
  std::filesystem::create_directory(folder.path() / "dir");
  std::filesystem::create_symlink(folder.path() / "file.txt", folder.path() / "to-file");
  std::filesystem::create_directory_symlink(folder.path() / "dir", folder.path() / "to-dir");
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  EXPECT_TRUE(is_file(folder.path() / "to-file"));
  EXPECT_FALSE(is_file(folder.path() / "to-dir"));
  // A dangling link is not a file, because its target does not exist.
  EXPECT_FALSE(is_file(folder.path() / "dangling"));
}
#endif

}  // namespace
}  // namespace tallyra::platform
