// A lock between processes: the exclusive lock of a small lock file, for work on shared files
// (the log's size check, rotation and append) that two processes must not interleave.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tallyra::platform {

// Holds the lock until it goes away (or is moved from). The operating system drops the lock of a
// process that dies, so a crash never leaves it held.
class FileLock {
 public:
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}
  FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

 private:
  static constexpr std::intptr_t kNone = -1;
  void release();
  std::intptr_t handle_ = kNone;
};

// Opens `file` (created when missing, never through a symbolic link or other reparse point, and
// only when it is a regular file) and waits for its exclusive lock (POSIX: flock; Windows:
// LockFileEx on its first byte). Two openings conflict even within one process. Nothing when the
// file cannot be opened or locked. The lock file itself is left in place: removing it would let
// two processes lock two different files.
std::optional<FileLock> lock_file(const std::filesystem::path& file);

}  // namespace tallyra::platform
