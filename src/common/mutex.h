// The program's lock: std::mutex with Clang's thread-safety attributes
// (common/thread_annotations.h), and the scoped guard that holds it, waits on condition variables
// with it and may let it go and take it again within its scope.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/thread_annotations.h"

namespace tallyra {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds `mutex` from its making to its end (unless let go with `unlock`).
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() RELEASE() {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Lets the mutex go before the end of the scope, and takes it again.
  void unlock() RELEASE() { lock_.unlock(); }
  void lock() ACQUIRE() { lock_.lock(); }

  // Lets the mutex go while waiting for `changed` to be notified (or to wake spuriously) and
  // holds it again on return, so the caller checks its condition in a loop:
  //   while (!ready_) lock.wait(changed_);
  // The analysis sees the mutex held throughout, which is what the caller's code may rely on.
  void wait(std::condition_variable& changed) { changed.wait(lock_); }
  // As `wait`, giving up at `deadline`: false when it was reached.
  bool wait_until(std::condition_variable& changed,
                  std::chrono::steady_clock::time_point deadline) {
    return changed.wait_until(lock_, deadline) == std::cv_status::no_timeout;
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace tallyra
