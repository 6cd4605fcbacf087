// A scratch folder under the temporary folder for one test (or one test program), removed with
// everything in it when the object goes; and the same folder made the data folder of the program.
#pragma once

#include <filesystem>
#include <string>

#include "support/scoped_env.h"

namespace tallyra::test_support {

class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A scratch folder that LOCALAPPDATA names while the object lives, so that the log, the stand-in's
// companies and everything else the program keeps in its data folder land there.
class ScratchDataFolder {
 public:
  ScratchDataFolder();

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  ScratchFolder folder_;  // made before LOCALAPPDATA names it, removed after it is restored
  ScopedEnv local_app_data_;
};

}  // namespace tallyra::test_support
