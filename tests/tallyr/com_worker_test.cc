/*
 * Tests ComWorker and run_on_com_thread. Jobs given a worker run one at a time, in order, on one
 * dedicated thread that keeps an AppSlot between jobs, and reply through a future or a co_await. A
 * default worker, a closed channel and a job that throws each answer with the same non-COM stopped
 * error, and the worker goes on after a throw. When the last handle goes, the thread drains its
 * queue, releases the application and ends. Awaiting a job suspends the coroutine instead of
 * blocking a pool thread, and it resumes on the awaiting task's executor.
 */
#include "tallyr/com_worker.h"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread_name.h"
#include "support/fake_com.h"
#include "tallyr/member_calls.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

// The exact text every stopped case must give. expect_stopped also checks that the error is not a
// COM one.
constexpr char kStopped[] = "Internal error: Tallyra worker stopped.";

// A generous bound that only turns a deadlock into a failure; nothing here measures time.
constexpr auto kDeadlockGuard = std::chrono::seconds(60);

template <typename Work>
auto run_future(const ComWorker& worker, Work work) {
  // With asio::use_future as the completion token, the reply comes back as a std::future.
  return run_on_com_thread(worker, std::move(work), asio::use_future);
}

void expect_stopped(const Result<int>& result) {
  ASSERT_FALSE(result.ok());
  EXPECT_FALSE(result.error().is_com());
  EXPECT_EQ(result.error().text(), kStopped);
}

TEST(ComWorkerTest, JobsRunInOrderOnTheOneThread) {
  ComWorker worker = spawn_com_worker();
  std::vector<int> order;  // touched by the worker thread only, read after the replies
  std::vector<std::thread::id> threads;
  std::vector<std::future<Result<int>>> replies;
  // All 20 jobs are queued before any reply is awaited, so the order checked is the queue's, not
  // that of the test's waiting.
  for (int i = 0; i < 20; ++i) {
    replies.push_back(run_future(worker, [i, &order, &threads](AppSlot&) -> Result<int> {
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
      return i * 10;
    }));
  }
  for (int i = 0; i < 20; ++i) {
    Result<int> result = replies[static_cast<std::size_t>(i)].get();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, i * 10);
  }
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  for (const std::thread::id& id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

#ifndef _WIN32
TEST(ComWorkerTest, TheThreadIsNamed) {
  ComWorker worker = spawn_com_worker();
  Result<std::string> name = run_future(worker, [](AppSlot&) -> Result<std::string> {
                               return platform::current_thread_name();
                             }).get();
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(*name, "tallyr-com");
}
#endif

TEST(ComWorkerTest, LaterJobsFindTheApplicationOfTheFirst) {
  fake::AppScript script;
  fake::RegisteredApp registered(script);
  ComWorker worker = spawn_com_worker();
  // with_app creates the application on first use and keeps it in the slot. Each job then makes
  // one Version call on it.
  const auto version = [](AppSlot& slot) {
    return with_app(slot, [](platform::ComObject& app) -> Result<int> {
      Result<std::string> text = get_string(app, "Version");
      if (!text) return std::move(text).error();
      return static_cast<int>(text->size());
    });
  };
  auto first = run_future(worker, version);
  auto second = run_future(worker, version);
  ASSERT_TRUE(first.get().ok());
  ASSERT_TRUE(second.get().ok());  // made on the worker thread, called on the worker thread
  // One creation and two Version calls on the first app: the second job reused the object that the
  // first job made.
  EXPECT_EQ(script.creations, 1);
  EXPECT_EQ(script.apps.at(0)->count("Version"), 2);
}

TEST(ComWorkerTest, NoWorkerMeansStopped) {
  // A default-built worker runs nothing and answers stopped at once.
  const ComWorker none;
  expect_stopped(run_future(none, [](AppSlot&) -> Result<int> { return 1; }).get());
}

TEST(ComWorkerTest, JobsDestroyedUnrunAnswerStopped) {
  // The worker is built on a bare channel that no thread reads, so the job stays queued until
  // close_receiver.
  auto channel = std::make_shared<JobChannel>();
  const ComWorker worker(channel);
  bool ran = false;
  auto queued = run_future(worker, [&ran](AppSlot&) -> Result<int> {
    ran = true;
    return 1;
  });
  channel->close_receiver();  // the worker went away with the job still queued
  expect_stopped(queued.get());
  // Once the receiver is closed, a job sent later is answered stopped without being queued to run.
  expect_stopped(run_future(worker, [](AppSlot&) -> Result<int> { return 2; }).get());
  EXPECT_FALSE(ran);
}

TEST(ComWorkerTest, AJobThatThrowsAnswersStoppedAndTheWorkerGoesOn) {
  ComWorker worker = spawn_com_worker();
  expect_stopped(
      run_future(worker, [](AppSlot&) -> Result<int> { throw std::runtime_error("fault"); }).get());
  // The throw above did not end the worker thread: this job still runs and returns 5.
  Result<int> next = run_future(worker, [](AppSlot&) -> Result<int> { return 5; }).get();
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(*next, 5);
}

TEST(ComWorkerTest, TheLastHandleEndsTheThreadAfterTheQueueAndReleasesTheApplication) {
  auto channel = std::make_shared<JobChannel>();
  // The thread is started by hand on the channel, so the test can join it and see when it ends.
  std::thread thread(com_thread_main, channel);
  std::promise<void> released;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();

  std::vector<std::future<Result<int>>> replies;
  {
    ComWorker worker(channel);
    ComWorker copy = worker;
    // The first job plants a fake application whose release fulfils `released`.
    replies.push_back(run_future(worker, [&released](AppSlot& slot) -> Result<int> {
      auto app = std::make_shared<fake::FakeObject>();
      app->on_release = [&released] { released.set_value(); };
      slot.app = app;
      return 1;
    }));
    // The second job blocks on the gate, so both handles leave scope while the third job is still
    // queued.
    replies.push_back(run_future(copy, [opened](AppSlot&) -> Result<int> {
      opened.wait_for(kDeadlockGuard);
      return 2;
    }));
    replies.push_back(run_future(copy, [](AppSlot& slot) -> Result<int> {
      return slot.app ? 3 : -3;  // the application object is still there
    }));
  }  // every handle is gone while jobs are still queued
  // The gate opens only after every handle is gone, yet all three jobs finish. The third returns 3
  // because the app is kept until the queue drains.
  gate.set_value();
  for (int i = 0; i < 3; ++i) {
    Result<int> result = replies[static_cast<std::size_t>(i)].get();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, i + 1);
  }
  // join returns only when the thread ends, and by then the application must already be released.
  // wait_for(0) checks readiness without waiting.
  thread.join();
  EXPECT_EQ(released.get_future().wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

TEST(ComWorkerTest, WaitingForTheWorkerHoldsNoThread) {
  // One runtime thread; three COM jobs that cannot finish until a fourth, plain task has run on
  // that thread. Were the waiting tasks to block it, the plain task could never run.
  asio::thread_pool pool(1);
  ComWorker worker = spawn_com_worker();
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::mutex mutex;
  std::vector<std::string> events;
  const auto note = [&](std::string event) {
    const std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(event));
  };

  // Three coroutines each await a job that holds the COM thread until the gate opens, and only the
  // plain task below opens it.
  for (int i = 0; i < 3; ++i) {
    asio::co_spawn(
        pool,
        [&, i]() -> asio::awaitable<void> {
          // Named first: see run_on_com_thread.h on temporaries in a co_await expression.
          auto slow_job = [opened, i](AppSlot&) -> Result<int> {
            // A timed-out wait returns an error text, so a deadlock shows up as an unexpected
            // event instead of a hang.
            if (opened.wait_for(kDeadlockGuard) != std::future_status::ready) {
              return ToolError::internal("the plain task never ran");
            }
            return i;
          };
          // co_await suspends this coroutine, which leaves the pool's single thread free for the
          // plain task.
          Result<int> result = co_await run_on_com_thread(worker, std::move(slow_job));
          note(result.ok() ? "slow " + std::to_string(*result) : result.error().text());
        },
        asio::detached);
  }
  asio::co_spawn(
      pool,
      [&]() -> asio::awaitable<void> {
        note("plain");
        gate.set_value();
        co_return;
      },
      asio::detached);
  pool.join();
  // "plain" comes first, then the three jobs in the order they were queued, because the COM thread
  // runs them one after another.
  EXPECT_EQ(events, (std::vector<std::string>{"plain", "slow 0", "slow 1", "slow 2"}));
}

TEST(ComWorkerTest, ResultsResumeOnTheWaitingTasksExecutor) {
  asio::thread_pool pool(1);
  ComWorker worker = spawn_com_worker();
  std::thread::id pool_thread;
  std::thread::id resumed_on;
  asio::co_spawn(
      pool,
      [&]() -> asio::awaitable<void> {
        pool_thread = std::this_thread::get_id();
        auto job = [](AppSlot&) -> Result<int> { return 1; };
        // The result must come back on the pool, not on the COM thread that ran the job.
        Result<int> result = co_await run_on_com_thread(worker, std::move(job));
        EXPECT_TRUE(result.ok());
        resumed_on = std::this_thread::get_id();
      },
      asio::detached);
  pool.join();
  // The pool has one thread, so resuming on it shows that the result was dispatched back to the
  // pool's executor.
  EXPECT_EQ(resumed_on, pool_thread);
}

}  // namespace
}  // namespace tallyra
