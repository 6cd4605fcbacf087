#include "platform/thread.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <future>

namespace tallyra::platform {
namespace {

// Uses about `depth` times 64 KB of the calling thread's stack.
std::size_t dig(std::size_t depth) {
  volatile char block[64 * 1024];
  block[0] = 1;
  block[sizeof block - 1] = 1;
  if (depth == 0) return 0;
  return dig(depth - 1) + static_cast<std::size_t>(block[0] + block[sizeof block - 1]) / 2;
}

// 32 MB of stack: four times the usual 8 MB of Linux, far more than Windows' 1 or 2 MB.
TEST(ThreadTest, TheStackHoldsWhatWasAskedFor) {
  std::promise<std::size_t> done;
  auto result = done.get_future();
  EXPECT_EQ(start_detached_thread(std::size_t{64} << 20, [&] { done.set_value(dig(512)); }),
            std::nullopt);
  EXPECT_EQ(result.get(), 512u);
}

TEST(ThreadTest, AStackThatCannotBeHadIsRefused) {
  bool ran = false;
  const auto failure = start_detached_thread(static_cast<std::size_t>(-1) / 2, [&] { ran = true; });
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->empty());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tallyra::platform
