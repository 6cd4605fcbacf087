#include "platform/env.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace tallyra::platform {

std::optional<std::wstring> env_get_wide(const std::wstring& name) {
  std::wstring value(256, L'\0');
  for (;;) {
    // An empty variable also returns 0; only the error code tells it from a missing one.
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() != ERROR_SUCCESS) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // too small: `length` is the room needed, terminator included
  }
}

std::optional<std::string> env_get(std::string_view name) {
  auto value = env_get_wide(to_wide(name));
  if (!value) return std::nullopt;
  return from_wide(*value);
}

std::optional<std::filesystem::path> env_get_path(std::string_view name) {
  auto value = env_get_wide(to_wide(name));
  if (!value) return std::nullopt;
  return std::filesystem::path(std::move(*value));
}

void env_set(std::string_view name, std::string_view value) {
  SetEnvironmentVariableW(to_wide(name).c_str(), to_wide(value).c_str());
}

void env_unset(std::string_view name) { SetEnvironmentVariableW(to_wide(name).c_str(), nullptr); }

}  // namespace tallyra::platform
