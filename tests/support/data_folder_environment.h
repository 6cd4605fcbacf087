// The program's data folder for the tests that run the stand-in: one scratch folder that
// LOCALAPPDATA names, from the first such test to the end of the test program.
#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace tallyra::test_support {

// The stand-in's test programs leave without running destructors, so the folder goes with this
// environment's TearDown, after every test.
class DataFolderEnvironment : public ::testing::Environment {
 public:
  DataFolderEnvironment() : folder_(std::make_unique<ScratchDataFolder>()) {}
  void TearDown() override { folder_.reset(); }
  const std::filesystem::path& path() const { return folder_->path(); }

 private:
  std::unique_ptr<ScratchDataFolder> folder_;
};

// Makes the folder at the first call; later calls do nothing. The folder's path.
inline const std::filesystem::path& hold_data_folder_until_tests_end() {
  static const std::filesystem::path held = [] {
    auto* environment = new DataFolderEnvironment();
    ::testing::AddGlobalTestEnvironment(environment);  // owned by the framework
    return environment->path();
  }();
  return held;
}

}  // namespace tallyra::test_support
