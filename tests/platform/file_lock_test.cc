/*
 * Tests lock_file, which returns an optional FileLock for a path. A second lock on the same file
 * blocks until the first is released, whether by resetting the optional or by assigning over a
 * moved-to lock, and the file stays after release. Locking fails on a folder, below a missing
 * folder, and on POSIX at a symbolic link, which is not followed.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra::platform {
namespace {

using test_support::read_file;
using test_support::ScratchFolder;
using test_support::write_file;

// Two openings of the lock file conflict even within one process, as two processes' do.
TEST(FileLockTest, SecondLockWaitsForTheFirst) {
  ScratchFolder folder;
  const auto file = folder.path() / "server.log.lock";
  auto first = lock_file(file);
  ASSERT_TRUE(first.has_value());

  std::atomic<bool> second_held{false};
  std::thread other([&] {
    auto second = lock_file(file);
    second_held = second.has_value();
  });
  // The pause gives the other thread time to reach lock_file, so a false flag afterwards shows it
  // is blocked, not merely slow to start.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(second_held);  // still waiting
  first.reset();
  other.join();
  EXPECT_TRUE(second_held);
  EXPECT_TRUE(std::filesystem::exists(file));  // left in place
}

TEST(FileLockTest, MovedLockIsHeldOnce) {
  ScratchFolder folder;
  const auto file = folder.path() / "lock";
  auto lock = lock_file(file);
  ASSERT_TRUE(lock.has_value());
  FileLock moved = std::move(*lock);
  lock.reset();  // the moved-from object releases nothing
  std::atomic<bool> other_held{false};
  std::thread other([&] { other_held = lock_file(file).has_value(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(other_held);
  // Assigning a new FileLock over the moved-to one releases the lock it held, letting the waiting
  // thread finish.
  moved = FileLock(-1);  // releases
  other.join();
  EXPECT_TRUE(other_held);
}

TEST(FileLockTest, NoLockWhereTheFileCannotBe) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "dir");
  EXPECT_FALSE(lock_file(folder.path() / "dir").has_value());
  EXPECT_FALSE(lock_file(folder.path() / "missing" / "lock").has_value());
}

#ifndef _WIN32
TEST(FileLockTest, LinkIsNotFollowed) {
  ScratchFolder folder;
  std::filesystem::create_symlink(folder.path() / "target", folder.path() / "lock");
  EXPECT_FALSE(lock_file(folder.path() / "lock").has_value());
  // The link's target must not be created as a side effect of the attempt.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "target"));
}
#endif

}  // namespace
}  // namespace tallyra::platform
