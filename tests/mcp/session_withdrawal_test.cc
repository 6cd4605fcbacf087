// Withdrawing requests and holding back input: notifications/cancelled, the end of input with
// requests still in progress, and the bounds on requests in progress and unwritten answers. The
// client here is a script fed by the test while serving runs. Waits are bounded so that a fault
// shows as a failed check, not a hung test; nothing here measures time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include "session_fixture.h"

namespace tallyra::mcp {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr auto kGiveUp = std::chrono::seconds(20);

// Waits until `done` holds, at most kGiveUp; the last answer of `done`.
bool eventually(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Input pushed by the test (or made without end), output captured; a write can be held back as a
// client that does not read would.
class ScriptedClient {
 public:
  Transport transport() {
    Transport t;
    t.read_line = [this]() -> std::optional<std::string> {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !input_.empty() || closed_ || endless_line_; });
      ++lines_read_;
      if (!input_.empty()) {
        std::string line = std::move(input_.front());
        input_.pop_front();
        return line;
      }
      if (endless_line_) return *endless_line_;
      --lines_read_;
      return std::nullopt;
    };
    t.write = [this](std::span<const std::string_view> parts) {
      // The parts of one write make one stream; a message may be split between them.
      std::string joined;
      for (const std::string_view part : parts) joined.append(part);
      std::string_view bytes = joined;
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !hold_writes_; });
      if (fail_writes_) return false;
      while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        output_.emplace_back(bytes.substr(0, feed));
        bytes.remove_prefix(feed + 1);
      }
      changed_.notify_all();
      return true;
    };
    return t;
  }

  void send(std::string line) {
    std::lock_guard lock(mutex_);
    input_.push_back(std::move(line));
    changed_.notify_all();
  }
  // From now on every read gives this line.
  void send_without_end(std::string line) {
    std::lock_guard lock(mutex_);
    endless_line_ = std::move(line);
    changed_.notify_all();
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    endless_line_.reset();
    changed_.notify_all();
  }
  void hold_writes(bool hold, bool fail = false) {
    std::lock_guard lock(mutex_);
    hold_writes_ = hold;
    fail_writes_ = fail;
    changed_.notify_all();
  }
  std::size_t lines_read() {
    std::lock_guard lock(mutex_);
    return lines_read_;
  }
  std::vector<std::string> output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  bool has_output(const std::string& line) {
    std::vector<std::string> lines = output();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> input_;
  std::optional<std::string> endless_line_;
  bool closed_ = false;
  bool hold_writes_ = false;
  bool fail_writes_ = false;
  std::size_t lines_read_ = 0;
  std::vector<std::string> output_;
};

// Serving on its own thread over a scripted client; `end` once it has returned.
class ServingThread {
 public:
  ServingThread(Handler& handler, ScriptedClient& client, const ServeLimits& limits)
      : pool_(2), transport_(client.transport()) {
    thread_ = std::thread([this, &handler, limits] {
      ServeEnd result = serve(handler, transport_, pool_.get_executor(), limits);
      std::lock_guard lock(mutex_);
      end_ = result;
    });
  }
  ~ServingThread() {
    thread_.join();
    pool_.join();
  }

  std::optional<ServeEnd> end() {
    std::lock_guard lock(mutex_);
    return end_;
  }
  // Waits for serving to return; false when it did not within kGiveUp.
  bool wait_end() {
    return eventually([this] { return end().has_value(); });
  }

 private:
  asio::thread_pool pool_;
  Transport transport_;
  std::thread thread_;
  std::mutex mutex_;
  std::optional<ServeEnd> end_;
};

std::string call(int id, const std::string& name) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":")" + name + R"("}})";
}

std::string cancel(const std::string& id) {
  return R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":)" + id +
         R"(,"reason":"user"}})";
}

const char kPingAfter[] = R"({"jsonrpc":"2.0","id":"after","method":"ping"})";
const char kPingAfterAnswer[] = R"({"jsonrpc":"2.0","id":"after","result":{}})";

// A handler whose "slow" call waits on timers until `release` (or kGiveUp); "stubborn" goes on
// waiting when its wait is cancelled. Every other call answers at once.
struct WaitingHandler : FakeHandler {
  std::atomic<int> started = 0;
  std::atomic<int> cancelled = 0;
  std::atomic<bool> release = false;

  WaitingHandler() {
    on_handle = [this](const RequestContext&, Json params) -> asio::awaitable<Outcome> {
      const std::string name = params.value("name", "");
      if (name != "slow" && name != "stubborn") co_return Json{{"quick", true}};
      ++started;
      // Cancellation is looked at after each wait, also when it came between two of them.
      co_await asio::this_coro::throw_if_cancelled(false);
      asio::steady_timer timer(co_await asio::this_coro::executor);
      const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
      while (!release && std::chrono::steady_clock::now() < give_up) {
        timer.expires_after(std::chrono::milliseconds(1));
        asio::error_code error;
        auto token = asio::redirect_error(asio::use_awaitable, error);
        co_await timer.async_wait(std::move(token));
        asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
        if (state.cancelled() != asio::cancellation_type::none) {
          ++cancelled;
          if (name == "slow") co_return Json{{"cancelled", true}};
          // Whatever it waits for cannot be interrupted: it goes on until released.
          co_await asio::this_coro::reset_cancellation_state();
        }
      }
      co_return Json{{"released", release.load()}};
    };
  }
};

ServeLimits short_graces() {
  ServeLimits limits;
  limits.end_grace = std::chrono::milliseconds(50);
  limits.cancel_grace = std::chrono::milliseconds(50);
  return limits;
}

TEST(SessionWithdrawalTest, ACancelledCallIsStoppedAndNotAnswered) {
  WaitingHandler handler;
  ScriptedClient client;
  ServingThread serving(handler, client, {});
  client.send(initialize_request("2025-06-18"));
  client.send(call(1, "slow"));
  ASSERT_TRUE(eventually([&] { return handler.started == 1; }));

  client.send(cancel("1"));
  client.send(kPingAfter);
  ASSERT_TRUE(eventually([&] { return client.has_output(kPingAfterAnswer); }));
  ASSERT_TRUE(eventually([&] { return handler.cancelled == 1; })) << "the wait was not cancelled";
  client.send(call(2, "quick"));  // the service goes on
  ASSERT_TRUE(eventually(
      [&] { return client.has_output(R"({"jsonrpc":"2.0","id":2,"result":{"quick":true}})"); }));
  client.close();
  ASSERT_TRUE(serving.wait_end());

  EXPECT_EQ(serving.end()->left_running, 0u);
  EXPECT_EQ(client.output().size(), 3u);  // initialize, the ping, call 2: nothing for call 1
}

TEST(SessionWithdrawalTest, CancellationsThatNameNoCallInProgressChangeNothing) {
  // Another id, the same number as text, a finished call, and no id at all.
  WaitingHandler handler;
  ScriptedClient client;
  ServingThread serving(handler, client, {});
  client.send(initialize_request("2025-06-18"));
  client.send(call(1, "quick"));
  ASSERT_TRUE(eventually(
      [&] { return client.has_output(R"({"jsonrpc":"2.0","id":1,"result":{"quick":true}})"); }));
  client.send(call(2, "slow"));
  ASSERT_TRUE(eventually([&] { return handler.started == 1; }));
  for (const std::string& other : {cancel("3"), cancel(R"("2")"), cancel("1"),
                                   std::string(R"({"jsonrpc":"2.0","method":"notifications/)"
                                               R"(cancelled","params":{}})")}) {
    client.send(other);
  }
  client.send(kPingAfter);
  ASSERT_TRUE(eventually([&] { return client.has_output(kPingAfterAnswer); }));
  handler.release = true;
  ASSERT_TRUE(eventually(
      [&] { return client.has_output(R"({"jsonrpc":"2.0","id":2,"result":{"released":true}})"); }));
  EXPECT_EQ(handler.cancelled, 0);
  client.close();
  ASSERT_TRUE(serving.wait_end());
}

TEST(SessionWithdrawalTest, AtTheEndOfInputUnfinishedCallsAreCancelledUnanswered) {
  WaitingHandler handler;
  ScriptedClient client;
  ServingThread serving(handler, client, short_graces());
  client.send(initialize_request("2025-06-18"));
  client.send(call(1, "slow"));
  ASSERT_TRUE(eventually([&] { return handler.started == 1; }));
  client.close();
  ASSERT_TRUE(serving.wait_end());

  EXPECT_TRUE(serving.end()->ok);
  EXPECT_EQ(serving.end()->left_running, 0u);  // it ended when cancelled
  EXPECT_EQ(handler.cancelled, 1);
  EXPECT_EQ(client.output().size(), 1u);  // the initialize answer only
}

TEST(SessionWithdrawalTest, ACallThatCannotBeInterruptedIsLeftRunningAndItsAnswerDropped) {
  WaitingHandler handler;
  ScriptedClient client;
  {
    ServingThread serving(handler, client, short_graces());
    client.send(initialize_request("2025-06-18"));
    client.send(call(1, "stubborn"));
    ASSERT_TRUE(eventually([&] { return handler.started == 1; }));
    client.close();
    ASSERT_TRUE(serving.wait_end());
    EXPECT_EQ(serving.end()->left_running, 1u);
    EXPECT_EQ(handler.cancelled, 1);
    handler.release = true;  // the task ends once released; the pool is joined below
  }
  EXPECT_EQ(client.output().size(), 1u);
}

TEST(SessionWithdrawalTest, ReadingPausesWhileTheBoundOfRequestsInProgressIsReached) {
  WaitingHandler handler;
  ScriptedClient client;
  ServeLimits limits;
  limits.max_requests_in_progress = 10;
  ServingThread serving(handler, client, limits);
  client.send(initialize_request("2025-06-18"));
  ASSERT_TRUE(eventually([&] { return client.output().size() == 1; }));
  client.send_without_end(call(5, "slow"));

  ASSERT_TRUE(eventually([&] { return handler.started == 10; }));
  // Time for a reader that did not pause to take more; it must not have.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(handler.started, 10);
  EXPECT_EQ(client.lines_read(), 11u);  // initialize and ten calls

  client.close();
  handler.release = true;
  ASSERT_TRUE(serving.wait_end());
  EXPECT_EQ(serving.end()->left_running, 0u);
}

TEST(SessionWithdrawalTest, ReadingPausesWhileAnswersWaitToBeWritten) {
  // A client that sends without end and does not read: the answers it leaves unread bound what
  // is read from it.
  FakeHandler handler;
  ScriptedClient client;
  ServeLimits limits;
  limits.max_unwritten_bytes = 4096;
  limits.max_requests_in_progress = 16;  // answers still being made when reading pauses
  ServingThread serving(handler, client, limits);
  client.send(initialize_request("2025-06-18"));
  ASSERT_TRUE(eventually([&] { return client.output().size() == 1; }));
  client.hold_writes(true);
  client.send_without_end(kPingAfter);

  // Each answer takes 44 bytes with its line feed: about ninety fill the bound. A reader that did
  // not pause would go on reading without end meanwhile.
  constexpr std::size_t kAnswer = sizeof(kPingAfterAnswer);
  ASSERT_TRUE(eventually([&] { return client.lines_read() > 4096 / kAnswer; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LE(client.lines_read(), 1 + 4096 / kAnswer + 1 + limits.max_requests_in_progress);

  client.hold_writes(false, /*fail=*/true);  // the client goes away
  ASSERT_TRUE(serving.wait_end());
}

}  // namespace
}  // namespace tallyra::mcp
