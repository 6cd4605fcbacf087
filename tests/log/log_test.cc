/*
 * Tests write_log and the folder lookup behind it. Each test points LOCALAPPDATA at a scratch
 * folder, writes lines, and reads server.log back. The checks cover the stamp, level word and
 * message shape of each line, escaping to one line, size-based rotation to server.log.1, swallowed
 * file errors, whole lines under eight writer threads, and the fallbacks when LOCALAPPDATA is
 * empty or unset.
 */
#include "log/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

using test_support::read_file;
using test_support::ScopedEnv;
using test_support::ScratchFolder;
using test_support::write_file;

// Matches the stamp that opens each line. It is 19 characters long, and with the space after it
// that is why the tests skip 20 characters to reach the level word.
constexpr char kStamp[] = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})";

// getline drops the final empty piece after a closing '\n', so a log whose lines all end in a
// newline gives exactly one entry per written line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Points LOCALAPPDATA at a fresh folder for each test.
class LogTest : public testing::Test {
 protected:
  // folder_ is declared before local_app_data_, so the scratch folder exists when the body uses
  // its path. The "local" folder itself is not created, which leaves the first write to make it.
  LogTest() : local_app_data_("LOCALAPPDATA") {
    local_app_data_.set(platform::display_path(folder_.path() / "local"));
  }

  // These expected paths hold only while LOCALAPPDATA keeps its fixture value; tests that change
  // it build their own paths.
  std::filesystem::path dir() const { return folder_.path() / "local" / "TallyraMCP"; }
  std::filesystem::path log() const { return dir() / "server.log"; }
  std::filesystem::path rotated() const { return dir() / "server.log.1"; }

  ScratchFolder folder_;
  ScopedEnv local_app_data_;
};

TEST_F(LogTest, FirstLineCreatesTheFolderAndTheFile) {
  // A space in a name, plus two levels that do not exist yet: write_log has to create every
  // missing folder.
  local_app_data_.set(platform::display_path(folder_.path() / "a b" / "deep"));
  write_log(LogLevel::kInfo, "hello");
  const auto file = folder_.path() / "a b" / "deep" / "TallyraMCP" / "server.log";
  EXPECT_TRUE(std::regex_match(read_file(file), std::regex(std::string(kStamp) + " INFO hello\n")))
      << read_file(file);
  // A new file is under the size limit, so no rotation happens.
  EXPECT_FALSE(std::filesystem::exists(file.parent_path() / "server.log.1"));
}

TEST_F(LogTest, LinesAppendWithTheirLevelWord) {
  write_log(LogLevel::kInfo, "one");
  write_log(LogLevel::kError, "two");
  const auto lines = lines_of(read_file(log()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(std::string(kStamp) + " INFO one")));
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(std::string(kStamp) + " ERROR two")));
}

// A message that holds line breaks (an error text quoting hostile SQL) stays one line.
TEST_F(LogTest, MessageIsEscapedToOneLine) {
  const std::string message =
      "first\r\n2026-01-01 00:00:00 INFO forged \"q\"\tcaf\xC3\xA9 \\x \x1b[2J";
  write_log(LogLevel::kError, message);
  const std::string text = read_file(log());
  ASSERT_GT(text.size(), 20u);
  // After the 20-character stamp, CR, LF, tab and the 0x1b control byte become backslash escapes.
  // Quotes, the non-ASCII bytes and the existing backslash pass through unchanged, so the text
  // after "\r\n" cannot begin a line of its own.
  EXPECT_EQ(text.substr(20),
            "ERROR first\\r\\n2026-01-01 00:00:00 INFO forged \"q\"\\tcaf\xC3\xA9 \\x "
            "\\x1b[2J\n");
  EXPECT_EQ(lines_of(text).size(), 1u);
}

// The size is checked before appending. A file of exactly 1,000,000 bytes is not over the limit,
// so the line goes into it; once the file is larger, the next write rotates.
TEST_F(LogTest, FileOfExactlyTheLimitIsNotRotated) {
  std::filesystem::create_directories(dir());
  write_file(log(), std::string(1'000'000, 'x'));
  write_log(LogLevel::kInfo, "over");
  EXPECT_FALSE(std::filesystem::exists(rotated()));
  const std::string text = read_file(log());
  // 1,000,000 filler bytes plus 20 for the stamp and space plus 10 for "INFO over\n" gives
  // 1,000,030.
  EXPECT_EQ(text.size(), 1'000'000 + 20 + std::string("INFO over\n").size());

  // Now over the limit: the next line rotates.
  write_log(LogLevel::kInfo, "fresh");
  // The whole previous file, the appended "over" line included, moves unchanged, and server.log
  // restarts with only the new line.
  EXPECT_EQ(read_file(rotated()), text);
  EXPECT_TRUE(
      std::regex_match(read_file(log()), std::regex(std::string(kStamp) + " INFO fresh\n")));
}

TEST_F(LogTest, FileOverTheLimitMovesToTheRotatedFileReplacingIt) {
  std::filesystem::create_directories(dir());
  const std::string old_log(1'000'001, 'x');
  write_file(log(), old_log);
  // An older server.log.1 is overwritten, so at most one earlier generation is kept.
  write_file(rotated(), "older generation");
  write_log(LogLevel::kInfo, "fresh");
  EXPECT_EQ(read_file(rotated()), old_log);
  EXPECT_TRUE(
      std::regex_match(read_file(log()), std::regex(std::string(kStamp) + " INFO fresh\n")));
}

TEST_F(LogTest, FailedRenameStillAppends) {
  // A non-empty folder at the rotated path makes the rename fail.
  std::filesystem::create_directories(rotated() / "in the way");  // a folder cannot be replaced
  write_file(log(), std::string(1'000'001, 'x'));
  write_log(LogLevel::kInfo, "kept");
  EXPECT_TRUE(std::filesystem::is_directory(rotated()));
  const std::string text = read_file(log());
  // With no rotation, the line lands after the old content: 1,000,001 + 20 + 10 = 1,000,031 bytes.
  EXPECT_EQ(text.size(), 1'000'001 + 20 + std::string("INFO kept\n").size());
  EXPECT_EQ(text.substr(1'000'001 + 20), "INFO kept\n");
}

TEST_F(LogTest, FailuresAreSwallowed) {
  write_file(folder_.path() / "file", "x");
  // A regular file where the data folder should go makes folder creation fail. write_log must
  // return without throwing and leave that file as it was.
  local_app_data_.set(platform::display_path(folder_.path() / "file"));  // folder cannot exist
  write_log(LogLevel::kError, "lost");
  EXPECT_EQ(read_file(folder_.path() / "file"), "x");
}

TEST_F(LogTest, EightThreadsWriteWholeLinesInOrder) {
  constexpr int kThreads = 8;
  constexpr int kLines = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread numbers its own lines from 0, so the order within one thread can be checked even
    // though threads interleave.
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        write_log(LogLevel::kInfo, "thread " + std::to_string(t) + " line " + std::to_string(i));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  const auto lines = lines_of(read_file(log()));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  // (\d) is one digit, enough for thread ids 0 to 7. Any torn or merged line fails the whole-line
  // match.
  const std::regex shape(std::string(kStamp) + R"( INFO thread (\d) line (\d+))");
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
    const int thread = std::stoi(match[1]);
    ASSERT_LT(thread, kThreads);
    // next holds the number each thread should write next, so a lost, repeated or reordered line
    // within a thread shows here.
    EXPECT_EQ(std::stoi(match[2]), next[thread]) << line;
    next[thread] = std::stoi(match[2]) + 1;
  }
  // Each thread's last line is 999, so every counter ends at 1000.
  EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

TEST_F(LogTest, DataDirIsLocalAppDataWithTallyraMcp) {
  EXPECT_EQ(platform::display_path(data_dir()), platform::display_path(dir()));
  EXPECT_EQ(platform::display_path(log_file_path()), platform::display_path(log()));
  // A trailing '/' on the value must not change the resulting folder.
  local_app_data_.set(platform::display_path(folder_.path()) + "/");
  EXPECT_EQ(data_dir(), platform::join_path(folder_.path(), "TallyraMCP"));
}

// An empty value is still a value: the folder is the relative "TallyraMCP", under the current
// folder.
TEST_F(LogTest, EmptyLocalAppDataGivesARelativeFolder) {
  local_app_data_.set("");
  EXPECT_EQ(data_dir(), std::filesystem::path("TallyraMCP"));

  // The current folder is process-wide, so it is put back straight after the write, before any
  // check that could fail.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  write_log(LogLevel::kInfo, "here");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::regex_match(read_file(folder_.path() / "TallyraMCP" / "server.log"),
                               std::regex(std::string(kStamp) + " INFO here\n")));
}

#ifdef _WIN32
TEST_F(LogTest, UnsetLocalAppDataUsesTheTemporaryFolder) {
  ScopedEnv tmp("TMP");
  // TMP points at a created scratch folder so temp_dir resolves inside it. The expectation is
  // built from temp_dir so it matches that function's exact path form.
  tmp.set(platform::display_path(folder_.path() / "tmp"));
  std::filesystem::create_directories(folder_.path() / "tmp");
  local_app_data_.unset();
  EXPECT_EQ(data_dir(), platform::join_path(platform::temp_dir(), "TallyraMCP"));
  write_log(LogLevel::kInfo, "in temp");
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "tmp" / "TallyraMCP" / "server.log"));
}
#else
TEST_F(LogTest, UnsetLocalAppDataUsesTheXdgDataFolder) {
  ScopedEnv xdg("XDG_DATA_HOME");
  // XDG_DATA_HOME is the next choice once LOCALAPPDATA is unset; its folder is not created, so the
  // write must create it.
  xdg.set((folder_.path() / "xdg").string());
  local_app_data_.unset();
  EXPECT_EQ(data_dir(), folder_.path() / "xdg" / "TallyraMCP");
  write_log(LogLevel::kInfo, "in xdg");
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "xdg" / "TallyraMCP" / "server.log"));
}

TEST_F(LogTest, UnsetLocalAppDataAndXdgUseHomeLocalShare) {
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  xdg.unset();
  home.set((folder_.path() / "home").string());
  local_app_data_.unset();
  // With LOCALAPPDATA and XDG_DATA_HOME both unset, the lookup falls back to $HOME/.local/share.
  // Only the path is checked; nothing is written.
  EXPECT_EQ(data_dir(), folder_.path() / "home" / ".local" / "share" / "TallyraMCP");
}
#endif

// hex_code writes "0x" and then lowercase hex digits with no padding: 0 gives "0x0" and 0x1A gives
// "0x1a".
TEST(HexCodeTest, LowerCaseWithoutLeadingZeros) {
  EXPECT_EQ(hex_code(0), "0x0");
  EXPECT_EQ(hex_code(0x80004005), "0x80004005");
  EXPECT_EQ(hex_code(0x800401F3), "0x800401f3");
  EXPECT_EQ(hex_code(0x1A), "0x1a");
  EXPECT_EQ(hex_code(0xFFFFFFFF), "0xffffffff");
}

}  // namespace
}  // namespace tallyra
