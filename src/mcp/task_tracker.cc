#include "mcp/task_tracker.h"

namespace tallyra::mcp {

void TaskTracker::start(std::size_t count) {
  MutexLock lock(mutex_);
  in_progress_ += count;
}

void TaskTracker::finish() {
  MutexLock lock(mutex_);
  // Notified under the lock: the waiter cannot return (and destroy the tracker) before we are out.
  // Only when someone waits for this count: a finish is otherwise one lock and a decrement.
  if (--in_progress_ == 0 || in_progress_ < wake_below_) changed_.notify_all();
}

bool TaskTracker::wait_idle_for(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  MutexLock lock(mutex_);
  while (in_progress_ != 0) {
    if (!lock.wait_until(changed_, deadline)) return in_progress_ == 0;
  }
  return true;
}

std::size_t TaskTracker::in_progress() {
  MutexLock lock(mutex_);
  return in_progress_;
}

void TaskTracker::wait_below(std::size_t count) {
  MutexLock lock(mutex_);
  if (in_progress_ < count) return;
  wake_below_ = count;
  while (in_progress_ >= count) lock.wait(changed_);
  wake_below_ = 0;
}

}  // namespace tallyra::mcp
