/*
 * Wall-clock and CPU-time readings in milliseconds from clock_gettime, and a median taken over a
 * sorted copy of the values.
 */
#include "bench/query/stats.h"

#include <time.h>

#include <algorithm>

namespace tallyra::bench {
namespace {

double clock_ms(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  // Example: 2 s and 500000 ns give 2000 + 0.5 = 2000.5 ms.
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

double now_ms() { return clock_ms(CLOCK_MONOTONIC); }

double own_cpu_ms() { return clock_ms(CLOCK_PROCESS_CPUTIME_ID); }

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // Example: {7,1,5,3} sorts to {1,3,5,7}; middle is 2, so the result is (3+5)/2 = 4.
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

}  // namespace tallyra::bench
