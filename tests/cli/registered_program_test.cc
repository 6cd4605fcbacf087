#include "cli/registered_program.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra::cli {
namespace {

TEST(RegisteredCommandTest, ReadsTheCommandLineOfTheDescription) {
  const struct {
    const char* description;
    std::optional<std::string> command;
  } cases[] = {
      // As Claude Code describes a registration, a folder with a blank in the path included.
      {"tallyra:\n  Scope: User config (available in all your projects)\n"
       "  Status: - Not checked (folder not trusted; run `claude` here)\n  Type: stdio\n"
       "  Command: /home/ana/local app/TallyraMCP/bin/tallyra-mcp\n  Environment:\n"
       "    TALLYR_ALLOW_WRITE=1\n\nTo remove this server, run: claude mcp remove tallyra -s "
       "user\n",
       "/home/ana/local app/TallyraMCP/bin/tallyra-mcp"},
      {"tallyra:\r\n  Type: stdio\r\n  Command: C:\\Users\\Ana\\AppData\\Local\\TallyraMCP\\bin\\"
       "tallyra-mcp.exe\r\n  Args: \r\n",
       "C:\\Users\\Ana\\AppData\\Local\\TallyraMCP\\bin\\tallyra-mcp.exe"},
      // The first command line counts; a last line without a line feed is read too.
      {"Command: /a\nCommand: /b\n", "/a"},
      {"tallyra:\n  Command: /opt/x", "/opt/x"},
      {"tallyra:\n  Type: stdio\n  Commands: /a\n  URL: https://example.com\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registered_command(c.description), c.command) << c.description;
  }
}

// A program's bytes: long enough to be compared in more than one chunk, its version at the end.
std::string program_bytes(char version) {
  std::string bytes(200'000, 'x');
  bytes.append("program ");
  bytes.push_back(version);
  return bytes;
}

class MatchProgramTest : public ::testing::Test {
 protected:
  MatchProgramTest() {
    running_ = scratch_.path() / "build" / "tallyra-mcp";
    std::filesystem::create_directories(running_.parent_path());
    test_support::write_file(running_, program_bytes('1'));
  }

  std::filesystem::path file(const char* name, const std::string& content) {
    const auto path = scratch_.path() / name;
    test_support::write_file(path, content);
    return path;
  }

  test_support::ScratchFolder scratch_;
  std::filesystem::path running_;
};

TEST_F(MatchProgramTest, TheProgramItselfOrACopyOfItIsThisProgram) {
  EXPECT_EQ(match_program(running_, running_), ProgramMatch::kSame);
  EXPECT_EQ(match_program(running_.parent_path() / ".." / "build" / "tallyra-mcp", running_),
            ProgramMatch::kSame);
  EXPECT_EQ(match_program(file("copy", program_bytes('1')), running_), ProgramMatch::kSame);
}

TEST_F(MatchProgramTest, MissingAndOtherPrograms) {
  EXPECT_EQ(match_program(scratch_.path() / "gone", running_), ProgramMatch::kMissing);
  EXPECT_EQ(match_program(scratch_.path() / "build", running_), ProgramMatch::kMissing);
  // The same size with one byte changed past the first chunk, and another size.
  EXPECT_EQ(match_program(file("older", program_bytes('0')), running_), ProgramMatch::kOther);
  EXPECT_EQ(match_program(file("shorter", "program 1"), running_), ProgramMatch::kOther);
  // Without the running program's path, a file that exists is taken as it.
  EXPECT_EQ(match_program(file("any", "anything"), std::nullopt), ProgramMatch::kSame);
}

#ifndef _WIN32
TEST_F(MatchProgramTest, LinksAreFollowed) {
  std::filesystem::create_symlink(running_, scratch_.path() / "link");
  EXPECT_EQ(match_program(scratch_.path() / "link", running_), ProgramMatch::kSame);
  std::filesystem::create_symlink(scratch_.path() / "gone", scratch_.path() / "dangling");
  EXPECT_EQ(match_program(scratch_.path() / "dangling", running_), ProgramMatch::kMissing);
}
#endif

}  // namespace
}  // namespace tallyra::cli
