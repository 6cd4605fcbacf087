#include "platform/private_dir.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/paths.h"

namespace tallyra::platform {

bool make_private_dir(const std::filesystem::path& dir) {
  if (dir.has_parent_path()) create_dirs(dir.parent_path());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // lstat: a link at `dir` is refused, never followed.
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::filesystem::path> make_private_temp_dir(std::string_view prefix,
                                                           std::error_code& error) {
  // mkdtemp makes the folder with mode 0700 under a fresh random name, or fails.
  std::string pattern = join_path(temp_dir(), std::string(prefix) + "XXXXXX").native();
  if (mkdtemp(pattern.data()) == nullptr) {
    error = std::error_code(errno, std::system_category());
    return std::nullopt;
  }
  error.clear();
  return std::filesystem::path(std::move(pattern));
}

}  // namespace tallyra::platform
