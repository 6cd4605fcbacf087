#include "platform/private_dir.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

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

}  // namespace tallyra::platform
