// Requests run as tasks of their own: several are in progress at once, and serving waits for them
// before it returns. Waits are bounded so that a fault shows as a failed check, not a hung test.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "session_fixture.h"

namespace tallyra::mcp {
namespace {

using ::testing::UnorderedElementsAre;

constexpr auto kGiveUp = std::chrono::seconds(20);

TEST(SessionConcurrencyTest, TwoCallsThatWaitOnEachOtherAreBothAnswered) {
  // The first call can finish only once the second has run: with one call at a time this never
  // ends. Handlers wait by suspending (they never block their worker thread).
  std::atomic<bool> started = false;

  FakeHandler handler;
  handler.on_handle = [&](const RequestContext& context, Json params) -> asio::awaitable<Outcome> {
    Json result = Json::object();
    if (params["name"] == "first") {
      asio::steady_timer timer(co_await asio::this_coro::executor);
      const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
      while (!started && std::chrono::steady_clock::now() < give_up) {
        timer.expires_after(std::chrono::milliseconds(1));
        co_await timer.async_wait(asio::use_awaitable);
      }
      result["saw_second"] = started.load();
    } else {
      started = true;
      result["second"] = context.id;
    }
    co_return result;
  };

  for (bool batch_reads : {true, false}) {
    MemoryTransport memory(
        {initialize_request("2025-06-18"),
         R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"first"}})",
         R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"second"}})"});
    memory.batch_reads = batch_reads;
    started = false;
    SessionRun run = run_session(handler, memory, /*threads=*/2);
    EXPECT_TRUE(run.end.ok);
    EXPECT_THAT(run.output,
                UnorderedElementsAre(initialize_answer("2025-06-18"),
                                     R"({"jsonrpc":"2.0","id":1,"result":{"saw_second":true}})",
                                     R"({"jsonrpc":"2.0","id":2,"result":{"second":2}})"));
  }
}

TEST(SessionConcurrencyTest, ASlowCallDoesNotHoldUpOthersOnASingleThread) {
  // The slow call waits on timers until the answers to the ping and the quick call are out.
  std::atomic<int> others_answered = 0;
  FakeHandler handler;
  handler.on_handle = [&](const RequestContext&, Json params) -> asio::awaitable<Outcome> {
    Json result = Json::object();
    if (params["name"] == "slow") {
      asio::steady_timer timer(co_await asio::this_coro::executor);
      const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
      while (others_answered < 2 && std::chrono::steady_clock::now() < give_up) {
        timer.expires_after(std::chrono::milliseconds(1));
        co_await timer.async_wait(asio::use_awaitable);
      }
      result["others_answered_first"] = others_answered == 2;
    } else {
      result["quick"] = true;
    }
    co_return result;
  };

  MemoryTransport memory(
      {initialize_request("2025-06-18"),
       R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"slow"}})",
       R"({"jsonrpc":"2.0","id":2,"method":"ping"})",
       R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"quick"}})"});
  memory.on_write = [&](std::string_view line) {
    if (line.find(R"("id":2,)") != std::string_view::npos ||
        line.find(R"("id":3,)") != std::string_view::npos) {
      ++others_answered;
    }
  };
  SessionRun run = run_session(handler, memory, /*threads=*/1);

  // Serving returned only after the slow call was answered, and that answer came last.
  EXPECT_TRUE(run.end.ok);
  ASSERT_EQ(run.output.size(), 4u);
  EXPECT_EQ(run.output[3], R"({"jsonrpc":"2.0","id":1,"result":{"others_answered_first":true}})");
  EXPECT_THAT(run.output, UnorderedElementsAre(
                              initialize_answer("2025-06-18"),
                              R"({"jsonrpc":"2.0","id":1,"result":{"others_answered_first":true}})",
                              R"({"jsonrpc":"2.0","id":2,"result":{}})",
                              R"({"jsonrpc":"2.0","id":3,"result":{"quick":true}})"));
}

TEST(SessionConcurrencyTest, ManyConcurrentAnswersAreWholeLines) {
  FakeHandler handler;
  handler.on_handle = [](const RequestContext& context, Json) -> asio::awaitable<Outcome> {
    Json result = Json::object();
    result["padding"] = std::string(4096, 'x');
    result["id"] = context.id;
    co_return result;
  };
  std::vector<std::string> input = {initialize_request("2025-06-18")};
  for (int i = 1; i <= 200; ++i) {
    input.push_back(R"({"jsonrpc":"2.0","id":)" + std::to_string(i) +
                    (i % 2 ? R"(,"method":"tools/call"})" : R"(,"method":"ping"})"));
  }
  SessionRun run = run_session(handler, input, /*threads=*/4);
  ASSERT_EQ(run.output.size(), 201u);  // each line was checked as one response by the runner
  std::set<int> ids;
  for (std::size_t i = 1; i < run.output.size(); ++i)
    ids.insert(Json::parse(run.output[i])["id"].get<int>());
  EXPECT_EQ(ids.size(), 200u);
}

}  // namespace
}  // namespace tallyra::mcp
