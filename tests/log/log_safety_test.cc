// The log shared with other processes and other users: rotation by several processes at once, a
// planted link at the log file, and the data folder in the shared temporary folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/log.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

using test_support::read_file;
using test_support::ScopedEnv;
using test_support::ScratchFolder;
using test_support::write_file;

constexpr char kChildVariable[] = "TALLYRA_LOG_TEST_WRITER";
constexpr int kWriters = 4;
constexpr int kLinesPerWriter = 400;
// About a hundred lines fill the log, so every writer rotates it several times.
constexpr std::size_t kPayload = 10'000;

// A child started by the rotation test: writes its lines to the log and ends.
const bool kIsChild = [] {
  if (platform::env_get(kChildVariable)) {
    // All writers share one environment, so each names itself by a random number.
    const std::string writer = std::to_string(std::random_device()());
    const std::string padding(kPayload, 'p');
    for (int i = 0; i < kLinesPerWriter; ++i) {
      write_log(LogLevel::kInfo, "writer " + writer + " line " + std::to_string(i) + " " + padding);
    }
    std::exit(0);
  }
  return false;
}();

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Several processes write and rotate the same log at once. Each rotation must move a full log:
// a second process that also saw the oversized file must not move the first one's fresh file
// over the history. A watcher checks server.log.1 all the time, not only at the end.
TEST(LogSharingTest, ProcessesRotatingAtOnceKeepTheHistoryWhole) {
  ScratchFolder folder;
  ScopedEnv local_app_data("LOCALAPPDATA");
  local_app_data.set(platform::display_path(folder.path()));
  const auto dir = folder.path() / "TallyraMCP";
  const auto rotated = dir / "server.log.1";
  const auto self = platform::current_exe_path();
  ASSERT_TRUE(self.has_value());

  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> smallest_history{UINT64_MAX};
  std::thread watcher([&] {
    while (!done) {
      std::error_code error;
      const auto size = std::filesystem::file_size(rotated, error);
      if (!error && size < smallest_history) smallest_history = size;
    }
  });
  platform::env_set(kChildVariable, "1");
  std::vector<std::thread> writers;
  std::vector<std::optional<platform::CommandOutput>> outputs(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back(
        [&, w] { outputs[w] = platform::run_command(*self, {}, std::chrono::seconds(120)); });
  }
  for (auto& writer : writers) writer.join();
  platform::env_unset(kChildVariable);
  done = true;
  watcher.join();

  for (const auto& output : outputs) {
    ASSERT_TRUE(output.has_value());
    EXPECT_TRUE(output->ok) << output->text;
  }
  EXPECT_GT(smallest_history.load(), 1'000'000u);
  const std::string history = read_file(rotated);
  EXPECT_GT(history.size(), 1'000'000u);
  EXPECT_LE(history.size(), 1'000'000u + 20 + 6 + 30 + kPayload);  // at most one line over

  // Every line whole, and each writer's lines in order across the two files. The padding is
  // compared apart: a regular expression over it would recurse past a Windows thread's stack.
  const std::regex shape(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} INFO writer (\d+) line (\d+))");
  const std::string padding = " " + std::string(kPayload, 'p');
  std::map<std::string, int> last;
  for (const auto& line : lines_of(history + read_file(dir / "server.log"))) {
    ASSERT_GT(line.size(), padding.size());
    const std::string head = line.substr(0, line.size() - padding.size());
    EXPECT_EQ(line.substr(head.size()), padding) << head;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(head, match, shape)) << head;
    const int number = std::stoi(match[2]);
    const auto seen = last.find(match[1]);
    if (seen != last.end()) {
      EXPECT_GT(number, seen->second);
    }
    last[match[1]] = number;
  }
  EXPECT_FALSE(last.empty());
}

#ifndef _WIN32
// The log's folder is the user's own, but a link there (left by another program, or in the
// shared temporary folder) must not make the log append to another file.
TEST(LogLinkTest, LinkAtTheLogFileIsNotFollowed) {
  ScratchFolder folder;
  ScopedEnv local_app_data("LOCALAPPDATA");
  local_app_data.set(folder.path().string());
  const auto dir = folder.path() / "TallyraMCP";
  std::filesystem::create_directories(dir);
  write_file(folder.path() / "victim", "precious\n");
  std::filesystem::create_symlink(folder.path() / "victim", dir / "server.log");
  std::filesystem::create_symlink(folder.path() / "elsewhere", dir / "server.log.lock");

  write_log(LogLevel::kError, "not here");
  EXPECT_EQ(read_file(folder.path() / "victim"), "precious\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "elsewhere"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "server.log"));
}

// HOME, XDG_DATA_HOME and LOCALAPPDATA unset: the data folder falls back to the temporary folder,
// here a scratch folder standing in for /tmp.
class SharedTempTest : public testing::Test {
 protected:
  SharedTempTest() {
    tmpdir_.set(folder_.path().string());
    home_.unset();
    xdg_.unset();
    local_app_data_.unset();
  }
  std::filesystem::path dir() const { return folder_.path() / "TallyraMCP"; }
  std::string log_text() const { return read_file(dir() / "server.log"); }

  ScratchFolder folder_;
  ScopedEnv tmpdir_{"TMPDIR"};
  ScopedEnv home_{"HOME"};
  ScopedEnv xdg_{"XDG_DATA_HOME"};
  ScopedEnv local_app_data_{"LOCALAPPDATA"};
};

using std::filesystem::perms;

perms mode_of(const std::filesystem::path& path) {
  return std::filesystem::symlink_status(path).permissions() & perms::mask;
}

void set_mode(const std::filesystem::path& path, perms mode) {
  std::filesystem::permissions(path, mode, std::filesystem::perm_options::replace);
}

TEST_F(SharedTempTest, FolderIsCreatedOwnerOnly) {
  write_log(LogLevel::kInfo, "private");
  EXPECT_EQ(mode_of(dir()), perms::owner_all);
  EXPECT_NE(log_text().find(" INFO private\n"), std::string::npos);
  EXPECT_EQ(ready_data_dir(), dir());
}

TEST_F(SharedTempTest, AFolderOthersCouldHavePreparedIsRefused) {
  struct Case {
    const char* what;
    void (*prepare)(const std::filesystem::path& dir, const std::filesystem::path& elsewhere);
  };
  const Case cases[] = {
      {"writable by others",
       [](const std::filesystem::path& dir, const std::filesystem::path&) {
         std::filesystem::create_directory(dir);
         set_mode(dir, perms::all);
       }},
      {"writable by the group",
       [](const std::filesystem::path& dir, const std::filesystem::path&) {
         std::filesystem::create_directory(dir);
         set_mode(dir, perms::owner_all | perms::group_all);
       }},
      {"a link to a folder",
       [](const std::filesystem::path& dir, const std::filesystem::path& elsewhere) {
         std::filesystem::create_directory(elsewhere);
         set_mode(elsewhere, perms::owner_all);
         std::filesystem::create_directory_symlink(elsewhere, dir);
       }},
      {"a file", [](const std::filesystem::path& dir,
                    const std::filesystem::path&) { write_file(dir, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto elsewhere = folder_.path() / "elsewhere";
    c.prepare(dir(), elsewhere);
    EXPECT_EQ(ready_data_dir(), std::nullopt);
    write_log(LogLevel::kInfo, "refused");
    EXPECT_FALSE(std::filesystem::exists(dir() / "server.log"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "server.log"));
    std::filesystem::remove_all(dir());
    std::filesystem::remove_all(elsewhere);
  }
}

TEST_F(SharedTempTest, AFolderOfAnotherUserIsRefused) {
  std::filesystem::create_directory(dir());
  set_mode(dir(), perms::owner_all);
  // Giving the folder away (to nobody) takes root, as the test runs here and in CI.
  const auto given = platform::run_command("/bin/chown", {"65534:65534", dir().string()},
                                           std::chrono::seconds(30));
  if (!given || !given->ok) GTEST_SKIP() << "cannot give a folder to another user here";
  EXPECT_EQ(ready_data_dir(), std::nullopt);
  write_log(LogLevel::kInfo, "refused");
  EXPECT_FALSE(std::filesystem::exists(dir() / "server.log"));
}

TEST_F(SharedTempTest, OwnFolderWithoutWriteForOthersIsUsedUnchanged) {
  std::filesystem::create_directory(dir());
  const perms mode = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                     perms::others_exec;
  set_mode(dir(), mode);
  write_log(LogLevel::kInfo, "kept");
  EXPECT_EQ(mode_of(dir()), mode);
  EXPECT_NE(log_text().find(" INFO kept\n"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tallyra
