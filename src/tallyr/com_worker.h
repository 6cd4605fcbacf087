// The COM worker: one thread, "tallyr-com", that owns the application object and runs every piece
// of COM work of the server, one job at a time, in the order the jobs were sent.
#pragma once

#include <cstddef>
#include <memory>

#include "tallyr/com_job.h"
#include "tallyr/job_channel.h"

namespace tallyra {

// The sending end of the job channel. Copies share one end; the worker thread ends (after running
// what is still queued) when the last copy is gone. A default-constructed handle has no worker:
// every send fails.
class ComWorker {
 public:
  ComWorker() = default;
  // The sending end of `channel`; its receiver is whoever runs `com_thread_main` on it.
  explicit ComWorker(std::shared_ptr<JobChannel> channel);

  // Queues the job without waiting. False when the worker thread has ended; the job is then
  // destroyed unrun, which answers its waiting task.
  bool send(ComJob job) const;

  // At the program's exit: the worker takes no further job (queued ones are dropped unrun), and
  // when the job running now writes to the company, this waits until it has ended.
  void close_for_exit() const;

 private:
  struct Senders;
  std::shared_ptr<Senders> senders_;
};

// The stack of the COM worker thread. In the Linux build the stand-in's database engine runs on
// this thread, and its parser and compiler recurse once per level of a statement's expressions;
// run_query's SQL guard bounds how deep a statement may go, far below what this stack holds. Pages
// are committed only as they are touched.
inline constexpr std::size_t kComThreadStackBytes = std::size_t{64} << 20;

// Creates the job channel and starts the detached "tallyr-com" thread running `com_thread_main`.
// When the thread cannot be started the program stops at once: "spawn COM thread: " and the
// system's reason on standard error, exit status 1.
ComWorker spawn_com_worker();

// The worker's body: initialises a single-threaded apartment (its result is not looked at), then
// runs the jobs with one AppSlot until every sender is gone and the queue is empty (or the channel
// is closed for exit); withdrawn jobs are skipped, and the running job's control is what
// `job_stop_requested` reads. Then it releases the
// application object and returns. A job that throws is dropped (its task is told that the worker
// stopped) and the worker goes on with the next one.
void com_thread_main(std::shared_ptr<JobChannel> channel);

}  // namespace tallyra
