/*
 * Reads another process's CPU time from /proc: for each thread from task/<tid>/schedstat and comm,
 * and for the whole process from stat. cpu_by_name turns two per-thread readings into the time
 * spent in between, per thread name; process_cpu_ms is a separate, coarser reading.
 */
#include "bench/query/thread_cpu.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace tallyra::bench {
namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ThreadCpuMap read_thread_cpu(pid_t pid) {
  ThreadCpuMap threads;
  // With the error code, a process that has already ended gives an empty map instead of an
  // exception.
  std::error_code ec;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& entry : std::filesystem::directory_iterator(tasks, ec)) {
    const std::string schedstat = read_text(entry.path() / "schedstat");
    if (schedstat.empty()) continue;  // ended while we looked
    std::string name = read_text(entry.path() / "comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    const auto tid = static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10));
    // schedstat's first field is the time on the CPU in nanoseconds, and strtod stops at the space
    // after it; dividing by 1e6 gives milliseconds.
    threads[tid] = ThreadCpu{std::move(name), std::strtod(schedstat.c_str(), nullptr) / 1e6};
  }
  return threads;
}

std::map<std::string, double> cpu_by_name(const ThreadCpuMap& before, const ThreadCpuMap& after) {
  std::map<std::string, double> by_name;
  for (const auto& [tid, thread] : after) {
    auto earlier = before.find(tid);
    const double start = earlier == before.end() ? 0 : earlier->second.ms;
    // Threads with the same name add up into one entry.
    by_name[thread.name] += thread.ms - start;
  }
  return by_name;
}

double process_cpu_ms(pid_t pid) {
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses can itself hold spaces or ')', so the fields are taken after the last
  // ')'; paren + 2 skips it and the space after it.
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return 0;
  // Fields after the name: state is the first, utime the 12th and stime the 13th.
  std::istringstream fields(stat.substr(paren + 2));
  std::string field;
  double ticks = 0;
  // Fields are counted from state at i = 0, so utime is i == 11 and stime is i == 12; the loop
  // stops after 13 fields.
  for (int i = 0; i < 13 && fields >> field; ++i) {
    if (i == 11 || i == 12) ticks += std::strtod(field.c_str(), nullptr);
  }
  // The sum is in clock ticks; at 100 ticks a second, 250 ticks give 2500 ms.
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace tallyra::bench
