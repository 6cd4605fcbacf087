// An environment variable that gets its old value (or its absence) back when the object goes.
#pragma once

#include <optional>
#include <string>

namespace tallyra::test_support {

class ScopedEnv {
 public:
  explicit ScopedEnv(std::string name);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

  void set(const std::string& value);
  void unset();

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace tallyra::test_support
