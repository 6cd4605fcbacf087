#include "tallyr/job_channel.h"

#include <utility>

namespace tallyra {

std::optional<ComJob> JobChannel::send(ComJob job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (receiver_gone_) return job;
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
  return std::nullopt;
}

std::optional<ComJob> JobChannel::receive() {
  std::unique_lock<std::mutex> lock(mutex_);
  ready_.wait(lock, [this] { return !queue_.empty() || senders_gone_; });
  if (queue_.empty()) return std::nullopt;
  ComJob job = std::move(queue_.front());
  queue_.pop_front();
  return job;
}

void JobChannel::close_senders() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    senders_gone_ = true;
  }
  ready_.notify_all();
}

void JobChannel::close_receiver() {
  std::deque<ComJob> dropped;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    receiver_gone_ = true;
    dropped.swap(queue_);
  }
  // Destroyed outside the lock: each answers its waiting task.
}

}  // namespace tallyra
