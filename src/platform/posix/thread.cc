/*
 * Starts a detached POSIX thread with a chosen stack size, giving the error text on failure and
 * nothing on success. The body is moved to the heap and handed to the thread, where run_body takes
 * ownership and frees it after running.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace tallyra::platform {
namespace {

void* run_body(void* arg) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  (*body)();
  return nullptr;
}

}  // namespace

std::optional<std::string> start_detached_thread(std::size_t stack_bytes,
                                                 std::function<void()> body) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return std::string(std::strerror(rc));
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  if (rc == 0) rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, run_body, owned.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) return std::string(std::strerror(rc));
  // The body is released only after pthread_create succeeded; on any failure the unique_ptr still
  // frees it.
  owned.release();  // the thread owns it now
  return std::nullopt;
}

}  // namespace tallyra::platform
