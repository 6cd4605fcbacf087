/*
 * Looks up user and program locations: the Documents known folder, and an executable's registered
 * path under the App Paths key, checked in the machine hive before the user's. Root status is
 * always false here.
 */
#include "platform/user_folders.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "platform/windows/wide.h"

namespace tallyra::platform {

std::optional<std::filesystem::path> known_documents_dir() {
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)) && path != nullptr &&
      path[0] != L'\0') {
    result = std::filesystem::path(std::wstring(path));
  }
  // The buffer must be freed even when the call failed; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  return result;
}

std::optional<std::filesystem::path> registered_app_path(std::string_view exe_name) {
  const std::wstring key =
      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + to_wide(exe_name);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    wchar_t buffer[512];
    DWORD bytes = sizeof buffer;
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &bytes) !=
        ERROR_SUCCESS) {
      continue;
    }
    // The count of bytes includes the stored terminator, so trailing zeros are dropped to end the
    // path at its last character.
    std::size_t length = bytes / sizeof(wchar_t);
    while (length > 0 && buffer[length - 1] == L'\0') --length;
    return std::filesystem::path(std::wstring(buffer, length));
  }
  return std::nullopt;
}

bool running_as_root() { return false; }

}  // namespace tallyra::platform
