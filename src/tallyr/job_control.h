// What a COM job says about itself and what it is told while it waits or runs: whether it writes
// to the company, and whether its request was withdrawn (cancelled, or the client went away).
#pragma once

#include <atomic>
#include <memory>

namespace tallyra {

enum class JobKind {
  kRead,   // reads only: may be stopped part-way, and is dropped at exit
  kWrite,  // changes the company: once started it runs to its end, also at exit
};

struct JobControl {
  explicit JobControl(JobKind k = JobKind::kRead) : kind(k) {}
  const JobKind kind;
  // Set from any thread when the job's request is withdrawn. A job still queued is then not run;
  // a running read stops at its next row (`job_stop_requested`).
  std::atomic<bool> stop = false;
};

// On the COM worker thread: true when the job running now is a read that was told to stop. False
// outside a job and for writes.
bool job_stop_requested();

// Marks `control` as the running job's on this thread while it lives (the worker sets it around
// each job; tests of the fetch loops use it directly).
class RunningJob {
 public:
  explicit RunningJob(const JobControl* control);
  ~RunningJob();
  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;

 private:
  const JobControl* outer_;
};

}  // namespace tallyra
