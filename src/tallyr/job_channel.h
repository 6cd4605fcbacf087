// The COM job channel: first in first out, many senders and one receiver. Its length is bounded
// by the requests the MCP layer takes on at once (each waits for its job), not here.
#pragma once

#include <condition_variable>
#include <deque>
#include <optional>

#include "common/mutex.h"
#include "tallyr/com_job.h"

namespace tallyra {

class JobChannel {
 public:
  // Queues the job without waiting. When the receiver is gone the job comes back unrun.
  std::optional<ComJob> send(ComJob job);

  // The next job, waiting for one without a deadline; nothing once every sender is gone and the
  // queue is empty, or once the channel was closed for exit. Jobs whose request was withdrawn are
  // destroyed unrun on the way. Calling it again means the job it gave before has ended.
  std::optional<ComJob> receive();

  // At the program's exit: no further job is taken or run (the queued ones are destroyed unrun),
  // and when the running job writes, this waits for it to end. A running read is not waited for.
  void close_for_exit();

  // The last sender went away: `receive` ends once the queue is empty.
  void close_senders();
  // The receiver went away: later sends fail, and queued jobs are destroyed unrun.
  void close_receiver();

 private:
  // Guards the queue and the channel's state: which ends are gone, the exit, and whether the job
  // the receiver runs writes. Jobs are destroyed outside it, since a dropped job answers its task.
  Mutex mutex_;
  std::condition_variable ready_;      // a job was queued, or an end closed
  std::condition_variable job_ended_;  // the writing job under way ended
  std::deque<ComJob> queue_ GUARDED_BY(mutex_);
  bool senders_gone_ GUARDED_BY(mutex_) = false;
  bool receiver_gone_ GUARDED_BY(mutex_) = false;
  bool exiting_ GUARDED_BY(mutex_) = false;
  bool write_running_ GUARDED_BY(mutex_) = false;
};

}  // namespace tallyra
