#include "mcp/task_tracker.h"

namespace tallyra::mcp {

void TaskTracker::start(std::size_t count) {
  std::lock_guard lock(mutex_);
  in_progress_ += count;
}

void TaskTracker::finish() {
  std::lock_guard lock(mutex_);
  // Notified under the lock: the waiter cannot return (and destroy the tracker) before we are out.
  if (--in_progress_ == 0) idle_.notify_all();
}

void TaskTracker::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return in_progress_ == 0; });
}

}  // namespace tallyra::mcp
