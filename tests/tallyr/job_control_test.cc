// Withdrawn jobs and the program's exit: a cancelled wait marks its job, which then does not run
// when still queued, and a running read sees that it should stop; a write runs to its end. At exit
// the worker drops what is queued and waits for a running write only. Waits are bounded so that a
// fault shows as a failed check, not a hung test; nothing here measures time.
#include "tallyr/job_control.h"

#include <gtest/gtest.h>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tallyr/com_worker.h"
#include "tallyr/run_on_com_thread.h"

namespace tallyra {
namespace {

constexpr auto kDeadlockGuard = std::chrono::seconds(60);

// A job that holds the worker until `gate` opens.
auto held_until(std::shared_future<void> gate, int value) {
  return [gate, value](AppSlot&) -> Result<int> {
    gate.wait_for(kDeadlockGuard);
    return value;
  };
}

// A job that runs until it is told to stop; the number of 1 ms turns it took.
auto until_stopped(std::atomic<bool>& started) {
  return [&started](AppSlot&) -> Result<int> {
    started = true;
    int turns = 0;
    const auto give_up = std::chrono::steady_clock::now() + kDeadlockGuard;
    while (!job_stop_requested() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++turns;
    }
    return job_stop_requested() ? turns : -1;
  };
}

bool eventually(const std::atomic<bool>& flag) {
  const auto give_up = std::chrono::steady_clock::now() + kDeadlockGuard;
  while (!flag && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return flag;
}

void expect_stopped(const Result<int>& result) {
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(), worker_stopped_error().text());
}

TEST(JobControlTest, AQueuedJobWhoseWaitIsCancelledDoesNotRun) {
  for (bool writes : {false, true}) {
    ComWorker worker = spawn_com_worker();
    std::promise<void> gate;
    auto first =
        run_on_com_thread(worker, held_until(gate.get_future().share(), 1), asio::use_future);
    std::atomic<bool> ran = false;
    const auto second_job = [&ran](AppSlot&) -> Result<int> {
      ran = true;
      return 2;
    };
    asio::cancellation_signal signal;
    auto token = asio::bind_cancellation_slot(signal.slot(), asio::use_future);
    auto second = writes ? run_write_on_com_thread(worker, second_job, token)
                         : run_on_com_thread(worker, second_job, token);
    signal.emit(asio::cancellation_type::terminal);
    gate.set_value();

    EXPECT_EQ(*first.get(), 1);
    expect_stopped(second.get());
    EXPECT_FALSE(ran) << "writes " << writes;
  }
}

TEST(JobControlTest, ARunningReadIsToldToStopAndARunningWriteIsNot) {
  ComWorker worker = spawn_com_worker();
  std::atomic<bool> started = false;
  asio::cancellation_signal read_signal;
  auto read = run_on_com_thread(worker, until_stopped(started),
                                asio::bind_cancellation_slot(read_signal.slot(), asio::use_future));
  ASSERT_TRUE(eventually(started));
  read_signal.emit(asio::cancellation_type::terminal);
  Result<int> stopped = read.get();
  ASSERT_TRUE(stopped.ok());
  EXPECT_GE(*stopped, 0);

  // A write is not stopped part-way: it checks, finds nothing, and ends by itself.
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::atomic<bool> write_started = false;
  asio::cancellation_signal write_signal;
  auto write = run_write_on_com_thread(
      worker,
      [&write_started, opened](AppSlot&) -> Result<int> {
        write_started = true;
        opened.wait_for(kDeadlockGuard);
        return job_stop_requested() ? -1 : 7;
      },
      asio::bind_cancellation_slot(write_signal.slot(), asio::use_future));
  ASSERT_TRUE(eventually(write_started));
  write_signal.emit(asio::cancellation_type::terminal);
  gate.set_value();
  EXPECT_EQ(*write.get(), 7);
}

TEST(JobControlTest, OutsideAJobNothingIsToldToStop) {
  EXPECT_FALSE(job_stop_requested());
  JobControl stopped_read;
  stopped_read.stop = true;
  {
    const RunningJob running(&stopped_read);
    EXPECT_TRUE(job_stop_requested());
  }
  EXPECT_FALSE(job_stop_requested());
}

TEST(JobControlTest, AtExitARunningWriteIsWaitedForAndQueuedJobsAreDropped) {
  ComWorker worker = spawn_com_worker();
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::atomic<bool> write_started = false;
  std::atomic<bool> write_done = false;
  auto write = run_write_on_com_thread(
      worker,
      [&, opened](AppSlot&) -> Result<int> {
        write_started = true;
        opened.wait_for(kDeadlockGuard);
        write_done = true;
        return 3;
      },
      asio::use_future);
  std::atomic<bool> queued_ran = false;
  auto queued = run_on_com_thread(
      worker,
      [&queued_ran](AppSlot&) -> Result<int> {
        queued_ran = true;
        return 4;
      },
      asio::use_future);
  ASSERT_TRUE(eventually(write_started));

  std::atomic<bool> write_done_at_close = false;
  std::thread closer([&] {
    worker.close_for_exit();
    write_done_at_close = write_done.load();
  });
  expect_stopped(queued.get());  // dropped at once, while the write still runs
  gate.set_value();
  closer.join();
  EXPECT_TRUE(write_done_at_close);
  EXPECT_EQ(*write.get(), 3);
  EXPECT_FALSE(queued_ran);
  expect_stopped(run_on_com_thread(worker, held_until(opened, 5), asio::use_future).get());
}

TEST(JobControlTest, AtExitARunningReadIsNotWaitedFor) {
  ComWorker worker = spawn_com_worker();
  std::promise<void> gate;
  std::atomic<bool> started = false;
  auto read = run_on_com_thread(
      worker,
      [&started, opened = gate.get_future().share()](AppSlot&) -> Result<int> {
        started = true;
        opened.wait_for(kDeadlockGuard);
        return 6;
      },
      asio::use_future);
  ASSERT_TRUE(eventually(started));
  worker.close_for_exit();  // returns with the read still held
  gate.set_value();
  EXPECT_EQ(*read.get(), 6);
}

}  // namespace
}  // namespace tallyra
