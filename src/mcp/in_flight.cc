/*
 * Keeps the requests in progress under the compact JSON text of their ids, several per id allowed,
 * so a withdrawal finds every one. Withdrawals collect entries under the mutex and cancel them
 * outside it; each cancellation is posted to the request's strand.
 */
#include "mcp/in_flight.h"

#include <vector>

#include <asio/post.hpp>

namespace tallyra::mcp {
namespace {

// Ids that differ in type stay apart: 7 gives 7, "7" gives "7" with its quotes.
std::string key_of(const Json& id) { return id.dump(); }

}  // namespace

std::shared_ptr<InFlight::Request> InFlight::add(const Json& id,
                                                 const asio::any_io_executor& executor) {
  auto request = std::make_shared<Request>(key_of(id), executor);
  MutexLock lock(mutex_);
  requests_.emplace(request->key, request);
  return request;
}

void InFlight::remove(const std::shared_ptr<Request>& request) {
  request->done = true;
  request->signal.slot().clear();
  MutexLock lock(mutex_);
  auto [first, last] = requests_.equal_range(request->key);
  for (auto it = first; it != last; ++it) {
    // Two requests may share an id; only this very entry is erased.
    if (it->second == request) {
      requests_.erase(it);
      return;
    }
  }
}

void InFlight::cancel(const std::shared_ptr<Request>& request) {
  // A request withdrawn twice is cancelled once.
  if (request->withdrawn.exchange(true)) return;
  asio::post(request->strand, [request] {
    // Skipped when the task ended before this ran on the strand.
    if (!request->done) request->signal.emit(asio::cancellation_type::terminal);
  });
}

void InFlight::withdraw(const Json& id) {
  std::vector<std::shared_ptr<Request>> found;
  {
    MutexLock lock(mutex_);
    auto [first, last] = requests_.equal_range(key_of(id));
    for (auto it = first; it != last; ++it) found.push_back(it->second);
  }
  for (const auto& request : found) cancel(request);
}

std::size_t InFlight::withdraw_all() {
  std::vector<std::shared_ptr<Request>> found;
  {
    MutexLock lock(mutex_);
    for (const auto& [key, request] : requests_) found.push_back(request);
  }
  for (const auto& request : found) cancel(request);
  return found.size();
}

}  // namespace tallyra::mcp
