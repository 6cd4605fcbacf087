/*
 * Tests make_private_dir, which creates a folder together with its missing parent and, on POSIX,
 * gives it owner-only permissions. The owner can write and read inside it, and a second call on
 * the same folder succeeds. It refuses a path that is a file or lies below one.
 */
#include "platform/private_dir.h"

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra::platform {
namespace {

using test_support::read_file;
using test_support::ScratchFolder;
using test_support::write_file;

TEST(PrivateDirTest, NewFolderThenTheSameFolderAgain) {
  ScratchFolder folder;
  const auto dir = folder.path() / "parent" / "TallyraMCP";
  EXPECT_TRUE(make_private_dir(dir));
  EXPECT_TRUE(std::filesystem::is_directory(dir));
#ifndef _WIN32
  // perms::mask keeps only the permission bits, so every group and other bit must be clear.
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::mask,
            std::filesystem::perms::owner_all);
#endif
  write_file(dir / "inside", "x");  // the owner can use it
  EXPECT_EQ(read_file(dir / "inside"), "x");
  EXPECT_TRUE(make_private_dir(dir));
}

TEST(PrivateDirTest, AFileOrAMissingParentIsRefused) {
  ScratchFolder folder;
  write_file(folder.path() / "file", "x");
  EXPECT_FALSE(make_private_dir(folder.path() / "file"));
  EXPECT_FALSE(make_private_dir(folder.path() / "file" / "below"));
}

}  // namespace
}  // namespace tallyra::platform
