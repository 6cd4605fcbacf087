// The file operations that std::filesystem serves alike on every platform.
#include "platform/files.h"

#include <system_error>

namespace tallyra::platform {

bool create_dirs(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return false;
  return std::filesystem::is_directory(dir, error);
}

}  // namespace tallyra::platform
