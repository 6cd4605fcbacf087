// CPU time of another process, whole and per thread, read from /proc. The per-thread figures come
// from each thread's schedstat (nanoseconds on the CPU), so that even a call of a few
// milliseconds can be split between the server's threads.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace tallyra::bench {

struct ThreadCpu {
  std::string name;  // the thread's name (comm)
  double ms = 0;     // time on the CPU since the thread started
};

// Every live thread of `pid`, by thread id.
using ThreadCpuMap = std::map<pid_t, ThreadCpu>;
ThreadCpuMap read_thread_cpu(pid_t pid);

// CPU time spent between two readings, summed per thread name (a thread new since `before`
// counts from zero; one ended since is lost, which the whole-process figure still covers).
std::map<std::string, double> cpu_by_name(const ThreadCpuMap& before, const ThreadCpuMap& after);

// User plus system time of the whole process, ended threads included, in milliseconds (clock-tick
// resolution, 10 ms on most systems).
double process_cpu_ms(pid_t pid);

}  // namespace tallyra::bench
