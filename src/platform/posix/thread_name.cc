/*
 * Names the calling thread and reads the name back, cut to 15 bytes because the system's limit is
 * 16 with the terminator.
 */
#include "platform/thread_name.h"

#include <pthread.h>

#include <string>

namespace tallyra::platform {

void set_current_thread_name(std::string_view name) {
  const std::string text(name.substr(0, 15));
  pthread_setname_np(pthread_self(), text.c_str());
}

std::string current_thread_name() {
  char buffer[16] = {};
  if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0) return {};
  return buffer;
}

}  // namespace tallyra::platform
