// The COM job channel: unbounded, first in first out, many senders and one receiver.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "tallyr/com_job.h"

namespace tallyra {

class JobChannel {
 public:
  // Queues the job without waiting. When the receiver is gone the job comes back unrun.
  std::optional<ComJob> send(ComJob job);

  // The next job, waiting for one without a deadline; nothing once every sender is gone and the
  // queue is empty.
  std::optional<ComJob> receive();

  // The last sender went away: `receive` ends once the queue is empty.
  void close_senders();
  // The receiver went away: later sends fail, and queued jobs are destroyed unrun.
  void close_receiver();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<ComJob> queue_;
  bool senders_gone_ = false;
  bool receiver_gone_ = false;
};

}  // namespace tallyra
