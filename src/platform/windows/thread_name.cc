#include "platform/thread_name.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace tallyra::platform {

void set_current_thread_name(std::string_view name) {
  // SetThreadDescription exists from Windows 10 1607 on; older systems simply go without.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto proc = reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetThreadDescription"));
  if (proc == nullptr) return;
  const std::wstring wide = to_wide(name);
  reinterpret_cast<SetDescription>(proc)(GetCurrentThread(), wide.c_str());
}

std::string current_thread_name() {
  // Reading the description back needs GetThreadDescription and a LocalFree; nothing in the
  // program reads it, so Windows answers empty.
  return {};
}

}  // namespace tallyra::platform
