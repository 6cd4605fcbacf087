// One unit of COM work for the worker thread.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "tallyr/app_slot.h"

namespace tallyra {

// A heap-held callable run at most once, on the worker thread, with the AppSlot. It owns what it
// needs, including the sending end of its reply; destroying it unrun drops that sender, which
// answers the waiting task that the worker stopped.
class ComJob {
 public:
  ComJob() = default;
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ComJob>>>
  explicit ComJob(F body) : impl_(std::make_unique<Impl<F>>(std::move(body))) {}

  explicit operator bool() const { return impl_ != nullptr; }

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
};

}  // namespace tallyra
