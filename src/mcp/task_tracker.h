// Counts the request tasks in progress, so that serving can wait for them before it returns.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace tallyra::mcp {

class TaskTracker {
 public:
  TaskTracker() = default;
  TaskTracker(const TaskTracker&) = delete;
  TaskTracker& operator=(const TaskTracker&) = delete;

  // `count` tasks more in progress.
  void start(std::size_t count = 1);
  // One task done. The tracker may be destroyed as soon as the last `finish` has unlocked, so a
  // caller touches nothing of the tracker's owner afterwards.
  void finish();
  // Blocks until no task is in progress.
  void wait_idle();

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t in_progress_ = 0;
};

}  // namespace tallyra::mcp
