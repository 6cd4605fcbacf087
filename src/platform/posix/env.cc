/*
 * Wrappers over the process environment. Reading gives nothing for an unset variable, and setting
 * always overwrites an existing value.
 */
#include "platform/env.h"

#include <cstdlib>

namespace tallyra::platform {

std::optional<std::string> env_get(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  // A later setenv may overwrite what getenv points to, so the value is copied out at once.
  return std::string(value);
}

std::optional<std::filesystem::path> env_get_path(std::string_view name) {
  auto value = env_get(name);
  if (!value) return std::nullopt;
  return std::filesystem::path(std::move(*value));
}

void env_set(std::string_view name, std::string_view value) {
  setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

void env_unset(std::string_view name) { unsetenv(std::string(name).c_str()); }

}  // namespace tallyra::platform
