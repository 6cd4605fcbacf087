// Handing COM work to the worker thread and awaiting its answer without blocking a thread.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/use_awaitable.hpp>

#include "common/result.h"
#include "tallyr/app_slot.h"
#include "tallyr/com_job.h"
#include "tallyr/com_worker.h"
#include "tallyr/job_control.h"

namespace tallyra {

// The error of a hand-off whose worker is gone, or whose job was destroyed without answering.
ToolError worker_stopped_error();

namespace com_reply {

// The one-shot reply of a job: completes the waiting operation exactly once, on the waiting
// task's own executor, with the job's result, or with `worker_stopped_error()` when it is
// destroyed unanswered. Keeps that executor's work count up until then, so that the runtime does
// not wind down under a task that waits for the worker. The waiting operation's cancellation slot
// is cleared on that executor before the task resumes.
template <typename R, typename Handler>
class Reply {
 public:
  explicit Reply(Handler handler) : state_(std::make_unique<State>(std::move(handler))) {}
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) = delete;
  ~Reply() {
    if (state_) send(R(worker_stopped_error()));
  }

  void send(R value) {
    std::unique_ptr<State> state = std::move(state_);
    if (!state) return;
    auto executor = std::move(state->executor);
    asio::post(executor, [handler = std::move(state->handler), value = std::move(value)]() mutable {
      asio::cancellation_slot slot = asio::get_associated_cancellation_slot(handler);
      if (slot.is_connected()) slot.clear();
      std::move(handler)(std::move(value));
    });
  }

 private:
  struct State {
    explicit State(Handler h)
        : executor(asio::prefer(asio::get_associated_executor(h),
                                asio::execution::outstanding_work.tracked)),
          handler(std::move(h)) {}
    std::decay_t<decltype(asio::prefer(std::declval<asio::associated_executor_t<Handler>>(),
                                       asio::execution::outstanding_work.tracked))>
        executor;
    Handler handler;
  };
  std::unique_ptr<State> state_;
};

}  // namespace com_reply

namespace com_reply {

// Starts one job of `kind`. A cancellation of the waiting operation (the request was withdrawn)
// marks the job: not yet started, it does not run; a running read stops at its next row. The
// slot is emitted on the waiting task's executor, which must serialise it with the task.
template <typename R, typename Work>
struct Initiate {
  template <typename Handler>
  void operator()(Handler handler, ComWorker target, Work body, JobKind kind) const {
    auto control = std::make_shared<JobControl>(kind);
    asio::cancellation_slot slot = asio::get_associated_cancellation_slot(handler);
    if (slot.is_connected()) {
      slot.assign([control](asio::cancellation_type) { control->stop.store(true); });
    }
    Reply<R, Handler> reply(std::move(handler));
    target.send(ComJob([body = std::move(body),
                        reply = std::move(reply)](AppSlot& app) mutable { reply.send(body(app)); },
                       std::move(control)));
  }
};

}  // namespace com_reply

// Runs `work` (callable with AppSlot&, giving a Result<T>) as one read job on the COM worker
// thread and completes with its result. The awaiting task is suspended, not blocked: its thread
// serves other tasks meanwhile, and the task resumes on its own executor. A worker that has ended,
// or a job destroyed without running (also one withdrawn before it started), gives
// `worker_stopped_error()`. The work is, by convention, wrapped in `with_app`. The waiting task's
// executor must outlive the job.
//
// Name the work before awaiting, `auto job = [...](AppSlot& slot) {...};` then
// `co_await run_on_com_thread(worker, std::move(job))`: GCC 12 may destroy a temporary that is
// created inside a co_await expression twice, or not at all.
template <typename Work, typename CompletionToken = asio::use_awaitable_t<>>
auto run_on_com_thread(const ComWorker& worker, Work work, CompletionToken&& token = {}) {
  using R = std::invoke_result_t<Work&, AppSlot&>;
  return asio::async_initiate<CompletionToken, void(R)>(com_reply::Initiate<R, Work>{}, token,
                                                        worker, std::move(work), JobKind::kRead);
}

// As `run_on_com_thread`, for work that changes the company: once started it runs to its end,
// even when its request is withdrawn or the program is leaving (which then waits for it).
template <typename Work, typename CompletionToken = asio::use_awaitable_t<>>
auto run_write_on_com_thread(const ComWorker& worker, Work work, CompletionToken&& token = {}) {
  using R = std::invoke_result_t<Work&, AppSlot&>;
  return asio::async_initiate<CompletionToken, void(R)>(com_reply::Initiate<R, Work>{}, token,
                                                        worker, std::move(work), JobKind::kWrite);
}

}  // namespace tallyra
