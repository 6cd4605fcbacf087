// Helpers of the Windows implementation: UTF-16 text as the Win32 calls take it, and handles
// that close themselves.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace tallyra::platform {

// wchar_t is a UTF-16 code unit on Windows, so the two string kinds share their layout.
inline std::u16string_view as_u16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::wstring as_wide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}
inline std::wstring to_wide(std::string_view utf8) { return as_wide(utf8_to_utf16(utf8)); }
inline std::string from_wide(std::wstring_view text) { return utf16_to_utf8(as_u16(text)); }

// An environment variable as stored; nothing when it is not set.
std::optional<std::wstring> env_get_wide(const std::wstring& name);

// A kernel handle that is closed when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }

  HANDLE get() const { return handle_; }
  HANDLE* out() {
    reset();
    return &handle_;
  }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void reset() {
    if (valid()) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace tallyra::platform
