// Small helpers for the benchmark's figures: the clock and medians.
#pragma once

#include <vector>

namespace tallyra::bench {

// Milliseconds on the monotonic clock.
double now_ms();

// CPU time of this whole process (every thread, the embedded database engine's included), in
// milliseconds.
double own_cpu_ms();

// The median of `values` (the mean of the middle two for an even count); 0 when empty.
double median(std::vector<double> values);

}  // namespace tallyra::bench
