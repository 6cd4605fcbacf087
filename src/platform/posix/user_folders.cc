/*
 * Finds the user's documents folder on POSIX: the XDG_DOCUMENTS_DIR variable first, otherwise the
 * same key in user-dirs.dirs under the config folder. Either value goes through
 * absolute_or_nothing, which expands a leading $HOME and rejects a path still relative.
 * registered_app_path always returns nothing here.
 */
#include "platform/user_folders.h"

#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/env.h"

namespace tallyra::platform {
namespace {

// The value of `XDG_DOCUMENTS_DIR="..."` in a user-dirs.dirs file, "$HOME/" expanded.
std::optional<std::string> documents_entry(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    // The last quote on the line ends the value, so XDG_DOCUMENTS_DIR="$HOME/Docs" yields
    // $HOME/Docs; with only the opening quote, end is key.size()-1 and nothing is returned.
    const std::size_t end = line.rfind('"');
    if (end < key.size()) return std::nullopt;
    return line.substr(key.size(), end - key.size());
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> absolute_or_nothing(std::string value) {
  if (value.rfind("$HOME", 0) == 0) {
    const auto home = env_get("HOME");
    if (!home || home->empty()) return std::nullopt;
    // substr(5) drops "$HOME", so "$HOME/Docs" with HOME=/home/u becomes "/home/u/Docs".
    value = *home + value.substr(5);
  }
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> known_documents_dir() {
  if (auto value = env_get("XDG_DOCUMENTS_DIR"); value && !value->empty()) {
    return absolute_or_nothing(*value);
  }
  std::filesystem::path config;
  if (auto xdg = env_get_path("XDG_CONFIG_HOME"); xdg && xdg->is_absolute()) {
    config = *xdg;
  } else if (auto home = env_get_path("HOME"); home && !home->empty()) {
    config = *home / ".config";
  } else {
    return std::nullopt;
  }
  auto entry = documents_entry(config / "user-dirs.dirs");
  if (!entry || entry->empty()) return std::nullopt;
  return absolute_or_nothing(*entry);
}

std::optional<std::filesystem::path> registered_app_path(std::string_view) { return std::nullopt; }

bool running_as_root() { return geteuid() == 0; }

}  // namespace tallyra::platform
