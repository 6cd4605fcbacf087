// The requests in progress that a client may withdraw (notifications/cancelled, or the end of its
// input). Each runs on a strand of its own, so that a cancellation reaches its task in step with
// it: asio's cancellation signals are not safe across threads.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>

#include <asio/any_io_executor.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/strand.hpp>

#include "common/json.h"
#include "common/mutex.h"

namespace tallyra::mcp {

class InFlight {
 public:
  struct Request {
    Request(std::string k, const asio::any_io_executor& executor)
        : key(std::move(k)), strand(asio::make_strand(executor)) {}
    const std::string key;  // the id as compact JSON text
    asio::strand<asio::any_io_executor> strand;
    asio::cancellation_signal signal;  // emitted and its slot cleared on `strand` only
    std::atomic<bool> withdrawn = false;
    bool done = false;  // on `strand` only: the task has ended
  };

  // Registers a request about to start; its task runs on the entry's strand, bound to its signal.
  std::shared_ptr<Request> add(const Json& id, const asio::any_io_executor& executor);
  // The request's task has ended (called on its strand).
  void remove(const std::shared_ptr<Request>& request);

  // Withdraws every request in progress under that id: no answer will be written for it, and its
  // task is cancelled. An id not in progress is ignored.
  void withdraw(const Json& id);
  // Withdraws every request in progress; their number.
  std::size_t withdraw_all();

 private:
  static void cancel(const std::shared_ptr<Request>& request);

  Mutex mutex_;  // guards the table of requests (not the requests, which live on their strands)
  std::unordered_multimap<std::string, std::shared_ptr<Request>> requests_ GUARDED_BY(mutex_);
};

}  // namespace tallyra::mcp
