#include "tallyr/job_control.h"

namespace tallyra {
namespace {

thread_local const JobControl* running_job = nullptr;

}  // namespace

bool job_stop_requested() {
  // A write, once started, runs to its end.
  return running_job != nullptr && running_job->kind == JobKind::kRead &&
         running_job->stop.load(std::memory_order_relaxed);
}

RunningJob::RunningJob(const JobControl* control) : outer_(running_job) { running_job = control; }

RunningJob::~RunningJob() { running_job = outer_; }

}  // namespace tallyra
