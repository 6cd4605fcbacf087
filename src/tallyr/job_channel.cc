#include "tallyr/job_channel.h"

#include <utility>

namespace tallyra {

std::optional<ComJob> JobChannel::send(ComJob job) {
  {
    MutexLock lock(mutex_);
    if (receiver_gone_ || exiting_) return job;
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
  return std::nullopt;
}

std::optional<ComJob> JobChannel::receive() {
  MutexLock lock(mutex_);
  if (write_running_) {
    write_running_ = false;
    job_ended_.notify_all();
  }
  for (;;) {
    while (queue_.empty() && !senders_gone_ && !exiting_) lock.wait(ready_);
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
  MutexLock lock(mutex_);
  exiting_ = true;
  dropped.swap(queue_);
  ready_.notify_all();
  // Destroyed unrun outside the lock, before the wait: each answers its waiting task now.
  lock.unlock();
  dropped.clear();
  lock.lock();
  while (write_running_) lock.wait(job_ended_);
}

void JobChannel::close_senders() {
  {
    MutexLock lock(mutex_);
    senders_gone_ = true;
  }
  ready_.notify_all();
}

void JobChannel::close_receiver() {
  std::deque<ComJob> dropped;
  {
    MutexLock lock(mutex_);
    receiver_gone_ = true;
    dropped.swap(queue_);
    write_running_ = false;
  }
  job_ended_.notify_all();
  // Destroyed outside the lock: each answers its waiting task.
}

}  // namespace tallyra
