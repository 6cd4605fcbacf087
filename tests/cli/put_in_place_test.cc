/*
 * Tests put_in_place, which copies the built program to its installed path in the data folder.
 * Each test starts from a scratch folder with the source at build/tallyra-mcp and a destination
 * whose folders don't exist yet, and folder_names shows any file left beside the destination. The
 * cases cover a first and a repeated copy, keeping the owner's run permission, a source that
 * already is the destination directly or through a link, and failures that must leave the earlier
 * copy as it was.
 */
#include "cli/put_in_place.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra::cli {
namespace {

using test_support::read_file;
using test_support::ScratchFolder;
using test_support::write_file;

class PutInPlaceTest : public ::testing::Test {
 protected:
  PutInPlaceTest() {
    source_ = scratch_.path() / "build" / "tallyra-mcp";
    std::filesystem::create_directories(source_.parent_path());
    write_file(source_, "new program");
    // The destination's folders are not created here, so the first copy has to make them.
    destination_ = scratch_.path() / "data" / "TallyraMCP" / "bin" / "tallyra-mcp";
  }

  // The names in the destination's folder, so that a left-over temporary file shows.
  std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(destination_.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  ScratchFolder scratch_;
  std::filesystem::path source_;
  std::filesystem::path destination_;
};

TEST_F(PutInPlaceTest, CopiesIntoNewFoldersAndReplacesAnOldCopy) {
  EXPECT_EQ(put_in_place(source_, destination_), PlaceOutcome::kCopied);
  EXPECT_EQ(read_file(destination_), "new program");

  write_file(source_, "newer program");
  EXPECT_EQ(put_in_place(source_, destination_), PlaceOutcome::kCopied);
  EXPECT_EQ(read_file(destination_), "newer program");
  // Only the program remains, so replacing the old copy left no temporary file behind.
  EXPECT_EQ(folder_names(), std::vector<std::string>{"tallyra-mcp"});
}

#ifndef _WIN32
TEST_F(PutInPlaceTest, TheCopyKeepsTheProgramRunnable) {
  // Makes the source runnable, so the copy must keep the owner's execute bit.
  std::filesystem::permissions(source_, std::filesystem::perms(0755));
  ASSERT_EQ(put_in_place(source_, destination_), PlaceOutcome::kCopied);
  const auto perms = std::filesystem::status(destination_).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST_F(PutInPlaceTest, ALinkToTheInstalledCopyIsTheInstalledCopy) {
  ASSERT_EQ(put_in_place(source_, destination_), PlaceOutcome::kCopied);
  const auto link = scratch_.path() / "link";
  std::filesystem::create_symlink(destination_, link);
  // The link resolves to the destination itself, so nothing is copied.
  EXPECT_EQ(put_in_place(link, destination_), PlaceOutcome::kAlreadyThere);
}
#endif

TEST_F(PutInPlaceTest, TheInstalledCopyItselfIsNotCopied) {
  ASSERT_EQ(put_in_place(source_, destination_), PlaceOutcome::kCopied);
  const auto before = std::filesystem::last_write_time(destination_);
  EXPECT_EQ(put_in_place(destination_, destination_), PlaceOutcome::kAlreadyThere);
  // An unchanged write time shows the file was not rewritten.
  EXPECT_EQ(std::filesystem::last_write_time(destination_), before);
}

TEST_F(PutInPlaceTest, FailuresLeaveTheOldCopyAndNoTemporaryFile) {
  ASSERT_EQ(put_in_place(source_, destination_), PlaceOutcome::kCopied);
  // A source with no path fails just as a missing file does, and neither touches the earlier copy.
  EXPECT_EQ(put_in_place(std::nullopt, destination_), PlaceOutcome::kFailed);
  EXPECT_EQ(put_in_place(scratch_.path() / "missing", destination_), PlaceOutcome::kFailed);
  EXPECT_EQ(read_file(destination_), "new program");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"tallyra-mcp"});
}

TEST_F(PutInPlaceTest, AFolderAtTheDestinationFailsTheReplacement) {
  // A folder where the program should go makes the replacement fail, and no temporary file is left
  // beside it.
  std::filesystem::create_directories(destination_ / "inside");
  EXPECT_EQ(put_in_place(source_, destination_), PlaceOutcome::kFailed);
  EXPECT_EQ(folder_names(), std::vector<std::string>{"tallyra-mcp"});
}

TEST_F(PutInPlaceTest, AFolderThatCannotBeMadeFailsTheCopy) {
  std::filesystem::create_directories(destination_.parent_path().parent_path());
  // A file where the bin folder should be makes the folder creation, and so the copy, fail.
  write_file(destination_.parent_path(), "a file where the folder belongs");
  EXPECT_EQ(put_in_place(source_, destination_), PlaceOutcome::kFailed);
}

}  // namespace
}  // namespace tallyra::cli
