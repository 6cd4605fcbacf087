#include "platform/thread.h"

#include <process.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tallyra::platform {
namespace {

unsigned __stdcall run_body(void* arg) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  (*body)();
  return 0;
}

}  // namespace

std::optional<std::string> start_detached_thread(std::size_t stack_bytes,
                                                 std::function<void()> body) {
  if (stack_bytes > UINT_MAX) return std::string("stack size too large");
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  // The size reserves address space for the stack rather than committing it all at once.
  const std::uintptr_t handle =
      _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), run_body, owned.get(),
                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) return std::string(std::strerror(errno));
  owned.release();  // the thread owns it now
  CloseHandle(reinterpret_cast<HANDLE>(handle));
  return std::nullopt;
}

}  // namespace tallyra::platform
