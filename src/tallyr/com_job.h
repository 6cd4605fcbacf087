// One unit of COM work for the worker thread.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "tallyr/app_slot.h"
#include "tallyr/job_control.h"

namespace tallyra {

// A heap-held callable run at most once, on the worker thread, with the AppSlot. It owns what it
// needs, including the sending end of its reply; destroying it unrun drops that sender, which
// answers the waiting task that the worker stopped. Its control (none: a read that is never
// withdrawn) says whether it writes and whether its request was withdrawn.
class ComJob {
 public:
  ComJob() = default;
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ComJob>>>
  explicit ComJob(F body, std::shared_ptr<JobControl> control = nullptr)
      : impl_(std::make_unique<Impl<F>>(std::move(body))), control_(std::move(control)) {}

  explicit operator bool() const { return impl_ != nullptr; }

  const JobControl* control() const { return control_.get(); }
  bool writes() const { return control_ != nullptr && control_->kind == JobKind::kWrite; }
  // True once its request was withdrawn: a job that has not started is then not run.
  bool withdrawn() const {
    return control_ != nullptr && control_->stop.load(std::memory_order_relaxed);
  }

  // Runs the body and frees it; the job is empty afterwards.
  void run(AppSlot& slot) && {
    std::unique_ptr<Base> impl = std::move(impl_);
    if (impl) impl->run(slot);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void run(AppSlot& slot) = 0;
  };
  template <typename F>
  struct Impl final : Base {
    explicit Impl(F f) : body(std::move(f)) {}
    void run(AppSlot& slot) override { body(slot); }
    F body;
  };

  std::unique_ptr<Base> impl_;
  std::shared_ptr<JobControl> control_;
};

}  // namespace tallyra
