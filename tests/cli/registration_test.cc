/*
 * Tests the arguments for registering, removing and looking up the server with the claude command,
 * together with the access text and log line that follow from the write and delete flags.
 */
#include "cli/registration.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tallyra::cli {
namespace {

using Args = std::vector<std::string>;

// The blank in the path shows that the path stays one argument.
constexpr char kProgram[] = "/home/ana/My Data/TallyraMCP/bin/tallyra-mcp";

struct FlagsCase {
  bool allow_write;
  bool allow_delete;
  Args args;
  std::string access;
  std::string log;
};

TEST(RegistrationTest, ArgumentsAccessTextAndLogLineFollowTheFlags) {
  // Each pairing of the flags; the delete flag only counts together with the write flag.
  const FlagsCase cases[] = {
      {false,
       false,
       {"mcp", "add", "--scope", "user", "tallyra", "--", kProgram},
       "read-only",
       "installed (writes false, deletes false)"},
      // Deleting without writing is no permission at all.
      {false,
       true,
       {"mcp", "add", "--scope", "user", "tallyra", "--", kProgram},
       "read-only",
       "installed (writes false, deletes false)"},
      {true,
       false,
       {"mcp", "add", "--scope", "user", "tallyra", "-e", "TALLYR_ALLOW_WRITE=1", "--", kProgram},
       "can read, create and change records",
       "installed (writes true, deletes false)"},
      {true,
       true,
       {"mcp", "add", "--scope", "user", "tallyra", "-e", "TALLYR_ALLOW_WRITE=1", "-e",
        "TALLYR_ALLOW_DELETE=1", "--", kProgram},
       "can read, create, change and delete records",
       "installed (writes true, deletes true)"},
  };
  for (const FlagsCase& c : cases) {
    // Labels a failing case by its flags, for example "1/0".
    SCOPED_TRACE(std::to_string(c.allow_write) + "/" + std::to_string(c.allow_delete));
    const Access access = access_from_flags(c.allow_write, c.allow_delete);
    EXPECT_EQ(registration_args(access, kProgram), c.args);
    EXPECT_EQ(access_text(access), c.access);
    EXPECT_EQ(install_log_message(access), c.log);
  }
}

// Seven base arguments, plus one "-e" and its value for each permission granted.
TEST(RegistrationTest, ArgumentCountsAreSevenNineAndEleven) {
  EXPECT_EQ(registration_args(access_from_flags(false, false), "p").size(), 7u);
  EXPECT_EQ(registration_args(access_from_flags(true, false), "p").size(), 9u);
  EXPECT_EQ(registration_args(access_from_flags(true, true), "p").size(), 11u);
}

TEST(RegistrationTest, AProgramPathThatLooksLikeAnOptionStaysAfterTheSeparator) {
  // The path comes after "--" at index 6, so claude reads it as the command rather than as an
  // option.
  const Args args = registration_args(access_from_flags(false, false), "-e X=1");
  EXPECT_EQ(args.at(5), "--");
  EXPECT_EQ(args.at(6), "-e X=1");
}

TEST(RegistrationTest, RemovalAndLookupArguments) {
  // Removal gives the user scope after the server name; lookup passes no scope.
  EXPECT_EQ(removal_args(), (Args{"mcp", "remove", "tallyra", "--scope", "user"}));
  EXPECT_EQ(lookup_args(), (Args{"mcp", "get", "tallyra"}));
}

}  // namespace
}  // namespace tallyra::cli
