// Processor count and local time.
#include <ctime>

#include <unistd.h>

#include "platform/process.h"

namespace tallyra::platform {

unsigned logical_cpu_count() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure, so any non-positive answer becomes 1.
  return count > 0 ? static_cast<unsigned>(count) : 1u;
}

std::string local_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // When conversion fails, a zero text with the same layout is returned.
  if (localtime_r(&now, &local) == nullptr) return "0000-00-00 00:00:00";
  char text[64];
  // strftime's return value is the length written, so only those characters are copied.
  const std::size_t size = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, size);
}

}  // namespace tallyra::platform
