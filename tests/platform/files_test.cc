/*
 * Tests the file helpers in a scratch folder. create_dirs makes missing parents and accepts an
 * existing folder, but fails where a file is in the way. file_size gives a size only for an
 * existing file. rename_replace moves a file over an existing one but fails onto a folder or from
 * a missing source. append_shared creates and then appends, works while another handle reads the
 * file, and fails in a missing folder or, on POSIX, at a link or FIFO.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/process.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra::platform {
namespace {

using test_support::read_file;
using test_support::ScratchFolder;
using test_support::write_file;

TEST(FilesTest, CreateDirsMakesMissingParentsAndAcceptsAnExistingFolder) {
  ScratchFolder folder;
  const auto deep = folder.path() / "a b" / "c" / "d";
  EXPECT_TRUE(create_dirs(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  // A second call on an existing folder must still report success.
  EXPECT_TRUE(create_dirs(deep));
}

TEST(FilesTest, CreateDirsFailsUnderAFile) {
  ScratchFolder folder;
  write_file(folder.path() / "file", "x");
  EXPECT_FALSE(create_dirs(folder.path() / "file" / "sub"));
  // The path is itself a file, so it cannot become a folder either.
  EXPECT_FALSE(create_dirs(folder.path() / "file"));
}

TEST(FilesTest, FileSizeOfFilesOnly) {
  ScratchFolder folder;
  write_file(folder.path() / "five", "12345");
  EXPECT_EQ(platform::file_size(folder.path() / "five"), 5u);
  EXPECT_EQ(platform::file_size(folder.path() / "missing"), std::nullopt);
}

TEST(FilesTest, RenameReplacesTheTarget) {
  ScratchFolder folder;
  write_file(folder.path() / "new", "new");
  write_file(folder.path() / "old", "old");
  EXPECT_TRUE(rename_replace(folder.path() / "new", folder.path() / "old"));
  EXPECT_EQ(read_file(folder.path() / "old"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));
}

TEST(FilesTest, RenameFailsOntoAFolderOrFromNothing) {
  ScratchFolder folder;
  write_file(folder.path() / "file", "x");
  std::filesystem::create_directories(folder.path() / "dir" / "inside");
  EXPECT_FALSE(rename_replace(folder.path() / "file", folder.path() / "dir"));
  // A failed rename leaves the source file and its content in place.
  EXPECT_EQ(read_file(folder.path() / "file"), "x");
  EXPECT_FALSE(rename_replace(folder.path() / "missing", folder.path() / "other"));
}

TEST(FilesTest, AppendCreatesThenAppends) {
  ScratchFolder folder;
  const auto file = folder.path() / "log";
  EXPECT_TRUE(append_shared(file, "one\n"));
  EXPECT_TRUE(append_shared(file, "two\n"));
  EXPECT_EQ(read_file(file), "one\ntwo\n");
}

TEST(FilesTest, AppendWhileAnotherHandleReadsTheFile) {
  ScratchFolder folder;
  const auto file = folder.path() / "log";
  write_file(file, "one\n");
  // The reader keeps the file open throughout the append, so the append must succeed while another
  // handle holds it.
  std::ifstream reader(file, std::ios::binary);
  ASSERT_TRUE(reader.is_open());
  EXPECT_TRUE(append_shared(file, "two\n"));
  reader.close();
  EXPECT_EQ(read_file(file), "one\ntwo\n");
}

#ifndef _WIN32
// A link or a FIFO planted at the log's name must neither redirect nor stall the writes.
TEST(FilesTest, AppendRefusesLinksAndFifos) {
  ScratchFolder folder;
  write_file(folder.path() / "target", "kept\n");
  std::filesystem::create_symlink(folder.path() / "target", folder.path() / "link");
  std::filesystem::create_symlink(folder.path() / "new", folder.path() / "dangling");
  EXPECT_FALSE(append_shared(folder.path() / "link", "x\n"));
  EXPECT_FALSE(append_shared(folder.path() / "dangling", "x\n"));
  EXPECT_EQ(read_file(folder.path() / "target"), "kept\n");
  // The dangling link did not lead the append to create its target.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));

  // made is empty if mkfifo could not start, and ok is false if it exits with an error.
  const auto made =
      run_command("/usr/bin/mkfifo", {(folder.path() / "fifo").string()}, std::chrono::seconds(30));
  ASSERT_TRUE(made && made->ok);
  EXPECT_FALSE(append_shared(folder.path() / "fifo", "x\n"));
}
#endif

TEST(FilesTest, AppendFailsInAMissingFolder) {
  ScratchFolder folder;
  EXPECT_FALSE(append_shared(folder.path() / "missing" / "log", "x"));
}

}  // namespace
}  // namespace tallyra::platform
