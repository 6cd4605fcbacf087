#include "mcp/task_tracker.h"

namespace tallyra::mcp {

void TaskTracker::start(std::size_t count) {
  std::lock_guard lock(mutex_);
  in_progress_ += count;
}

void TaskTracker::finish() {
  std::lock_guard lock(mutex_);
  // Notified under the lock: the waiter cannot return (and destroy the tracker) before we are out.
  // Only when someone waits for this count: a finish is otherwise one lock and a decrement.
  if (--in_progress_ == 0 || in_progress_ < wake_below_) changed_.notify_all();
}

bool TaskTracker::wait_idle_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return in_progress_ == 0; });
}

std::size_t TaskTracker::in_progress() {
  std::lock_guard lock(mutex_);
  return in_progress_;
}

void TaskTracker::wait_below(std::size_t count) {
  std::unique_lock lock(mutex_);
  if (in_progress_ < count) return;
  wake_below_ = count;
  changed_.wait(lock, [this, count] { return in_progress_ < count; });
  wake_below_ = 0;
}

}  // namespace tallyra::mcp
