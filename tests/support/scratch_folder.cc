/*
 * A randomly named folder under the platform's temporary folder, removed with everything in it
 * when the object goes. ScratchDataFolder points LOCALAPPDATA at such a folder.
 */
#include "support/scratch_folder.h"

#include <random>
#include <system_error>

#include "platform/paths.h"

namespace tallyra::test_support {

ScratchFolder::ScratchFolder() {
  std::random_device random;
  path_ = platform::temp_dir() /
          ("tallyra-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Errors are ignored so that the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

ScratchDataFolder::ScratchDataFolder() : local_app_data_("LOCALAPPDATA") {
  local_app_data_.set(platform::display_path(folder_.path()));
}

}  // namespace tallyra::test_support
