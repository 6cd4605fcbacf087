#include "tallyr/job_channel.h"

#include <utility>

namespace tallyra {

std::optional<ComJob> JobChannel::send(ComJob job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (receiver_gone_ || exiting_) return job;
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
  return std::nullopt;
}

std::optional<ComJob> JobChannel::receive() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (write_running_) {
    write_running_ = false;
    job_ended_.notify_all();
  }
  for (;;) {
    ready_.wait(lock, [this] { return !queue_.empty() || senders_gone_ || exiting_; });
    if (queue_.empty() || exiting_) return std::nullopt;
    ComJob job = std::move(queue_.front());
    queue_.pop_front();
    if (!job.withdrawn()) {
      write_running_ = job.writes();
      return job;
    }
    // Destroyed unrun outside the lock: it answers its waiting task.
    lock.unlock();
    job = ComJob();
    lock.lock();
  }
}

void JobChannel::close_for_exit() {
  std::deque<ComJob> dropped;
  std::unique_lock<std::mutex> lock(mutex_);
  exiting_ = true;
  dropped.swap(queue_);
  ready_.notify_all();
  // Destroyed unrun outside the lock, before the wait: each answers its waiting task now.
  lock.unlock();
  dropped.clear();
  lock.lock();
  job_ended_.wait(lock, [this] { return !write_running_; });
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
    write_running_ = false;
  }
  job_ended_.notify_all();
  // Destroyed outside the lock: each answers its waiting task.
}

}  // namespace tallyra
