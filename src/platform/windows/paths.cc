/*
 * Converts between UTF-8 text and Windows paths and finds a few system locations. Text passes
 * through the UTF-16 helpers. temp_dir and current_exe_path grow their buffer and call again until
 * the answer fits. is_file opens the path to tell a file from a folder.
 */
#include "platform/paths.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace tallyra::platform {

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(to_wide(text));
}

std::string display_path(const std::filesystem::path& path) {
  std::filesystem::path shown = path;
  shown.make_preferred();
  return from_wide(shown.native());
}

std::filesystem::path join_path(const std::filesystem::path& base, std::string_view name) {
  std::wstring text = base.native();
  // A backslash is added only when the base lacks a separator: "C:\data" and "x" give "C:\data\x",
  // while an empty base gives plain "x".
  if (!text.empty() && text.back() != L'\\' && text.back() != L'/') text += L'\\';
  text += to_wide(name);
  return std::filesystem::path(std::move(text));
}

std::filesystem::path temp_dir() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return std::filesystem::path(L"C:\\Windows\\Temp\\");
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(std::move(buffer));
    }
    buffer.resize(length + 1);
  }
}

std::filesystem::path default_data_base() { return temp_dir(); }

std::optional<std::filesystem::path> current_exe_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(std::move(buffer));
    }
    // Sizes double from MAX_PATH (260) through 520, 1040 and so on up to 33280. A result still
    // truncated at that size gives up.
    if (buffer.size() >= 32768) return std::nullopt;
    buffer.resize(buffer.size() * 2);  // truncated
  }
}

bool is_file(const std::filesystem::path& path) {
  // Opening follows links; backup semantics lets a folder open too, so that it can be told apart.
  Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace tallyra::platform
