/*
 * Wraps three file operations in Win32 calls on wide paths: reading a file's size, renaming over
 * an existing target, and appending bytes through a handle opened for append only. Each reports
 * failure as an empty result or false and leaves the error code unread.
 */
#include "platform/files.h"

#include <windows.h>

#include <system_error>

#include "platform/windows/wide.h"

namespace tallyra::platform {

std::optional<std::uint64_t> file_size(const std::filesystem::path& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  // The size comes in two 32-bit halves; for example, high 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool rename_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool append_shared(const std::filesystem::path& file, std::string_view bytes) {
  Handle handle(CreateFileW(
      file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) return false;
  // The flag above opens a link itself instead of its target; a link is refused here.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return false;
  }
  // WriteFile takes a DWORD count, so writes go in chunks of at most 1 GiB; 3 GiB takes three
  // writes.
  constexpr std::size_t kMaxChunk = 1u << 30;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(bytes.size() < kMaxChunk ? bytes.size() : kMaxChunk);
    // A zero count is treated as failure so the loop cannot spin without progress.
    if (!WriteFile(handle.get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace tallyra::platform
