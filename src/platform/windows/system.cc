// Processor count and local time.
#include <windows.h>

#include <cstdio>

#include "platform/process.h"

namespace tallyra::platform {

unsigned logical_cpu_count() {
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  // A count of 0 means the call failed, and 1 is returned instead, so the result is never zero.
  return count > 0 ? static_cast<unsigned>(count) : 1u;
}

std::string local_time_text() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[32];
  // A four-digit year and two-digit fields give 19 characters, well inside 32, so size is the
  // exact length written.
  const int size = std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u",
                                 unsigned{now.wYear}, unsigned{now.wMonth}, unsigned{now.wDay},
                                 unsigned{now.wHour}, unsigned{now.wMinute}, unsigned{now.wSecond});
  return std::string(text, static_cast<std::size_t>(size));
}

}  // namespace tallyra::platform
