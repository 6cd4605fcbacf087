// Test helpers: a scratch folder that removes itself, and an environment variable that gets its
// old value back.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "platform/env.h"
#include "platform/paths.h"

namespace tallyra::platform {

// Makes a uniquely named folder under temp_dir() when built and removes it with everything in it
// when destroyed; copying is deleted so only one object ever removes a given folder.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    // Two draws of the random device are joined into the name so that tests running side by side
    // are unlikely to share a folder.
    path_ = temp_dir() / ("tallyra-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    // Removal errors are caught in this code and dropped, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Saves the variable's value at construction; the destructor puts that value back, or unsets the
// variable if it had none, whatever set() or unset() did in between.
class ScopedEnv {
 public:
  explicit ScopedEnv(std::string name) : name_(std::move(name)), saved_(env_get(name_)) {}
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (saved_) {
      env_set(name_, *saved_);
    } else {
      env_unset(name_);
    }
  }
  void set(const std::string& value) { env_set(name_, value); }
  void unset() { env_unset(name_); }

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

inline void write_file(const std::filesystem::path& file, const std::string& content) {
  // Binary mode keeps the bytes as given, with no newline translation.
  std::ofstream out(file, std::ios::binary);
  out << content;
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tallyra::platform
