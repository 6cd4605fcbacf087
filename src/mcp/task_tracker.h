// Counts the request tasks in progress, so that serving can hold back new input while many are,
// and wait for them before it returns.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>

#include "common/mutex.h"

namespace tallyra::mcp {

class TaskTracker {
 public:
  TaskTracker() = default;
  TaskTracker(const TaskTracker&) = delete;
  TaskTracker& operator=(const TaskTracker&) = delete;

  // `count` tasks more in progress.
  void start(std::size_t count = 1) EXCLUDES(mutex_);
  // One task done. The tracker may be destroyed as soon as the last `finish` has unlocked, so a
  // caller touches nothing of the tracker's owner afterwards.
  void finish() EXCLUDES(mutex_);
  // Blocks until no task is in progress, for at most `timeout`; true when none is.
  bool wait_idle_for(std::chrono::milliseconds timeout) EXCLUDES(mutex_);
  // The number in progress now.
  std::size_t in_progress() EXCLUDES(mutex_);
  // Blocks until fewer than `count` tasks are in progress (one waiter at a time).
  void wait_below(std::size_t count) EXCLUDES(mutex_);

 private:
  Mutex mutex_;                      // guards the count and what its waiter waits for
  std::condition_variable changed_;  // the count reached zero or dropped below wake_below_
  std::size_t in_progress_ GUARDED_BY(mutex_) = 0;
  // A waiter wants to hear when in_progress_ drops below this.
  std::size_t wake_below_ GUARDED_BY(mutex_) = 0;
};

}  // namespace tallyra::mcp
