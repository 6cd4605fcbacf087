// An executor that runs what it is given at once, on the calling thread. The request tasks use it
// for their completion, which only counts the task as finished: queuing that on the worker pool
// would cost a cross-thread wake-up per request.
#pragma once

#include <utility>

#include <asio/execution.hpp>

namespace tallyra::mcp {

struct InlineExecutor {
  template <typename F>
  void execute(F&& f) const {
    std::forward<F>(f)();
  }
  // Asked for by post(); the work it gets never waits for anything, so running it at once is safe.
  InlineExecutor require(asio::execution::blocking_t::never_t) const { return *this; }
  static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
    return asio::execution::blocking.always;
  }
  friend bool operator==(const InlineExecutor&, const InlineExecutor&) noexcept { return true; }
  friend bool operator!=(const InlineExecutor&, const InlineExecutor&) noexcept { return false; }
};

}  // namespace tallyra::mcp
