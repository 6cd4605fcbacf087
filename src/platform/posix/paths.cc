/*
 * Path helpers for POSIX, where a path's native form is a byte string. Text becomes a path
 * unchanged, display text is made valid UTF-8, and default folders come from environment variables
 * with fixed fallbacks.
 */
#include "platform/paths.h"

#include <system_error>

#include "platform/env.h"
#include "platform/text.h"

namespace tallyra::platform {

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::string display_path(const std::filesystem::path& path) { return valid_utf8(path.native()); }

std::filesystem::path join_path(const std::filesystem::path& base, std::string_view name) {
  std::string text = base.native();
  // A separator is added only when one is missing, so "/tmp/" and "a" give "/tmp/a", and an empty
  // base gives just the name.
  if (!text.empty() && text.back() != '/') text += '/';
  text += name;
  return std::filesystem::path(std::move(text));
}

std::filesystem::path temp_dir() {
  auto value = env_get("TMPDIR");
  if (value && !value->empty()) return std::filesystem::path(*value);
  return std::filesystem::path("/tmp");
}

std::filesystem::path default_data_base() {
  // XDG_DATA_HOME counts only when it is an absolute path.
  auto xdg = env_get_path("XDG_DATA_HOME");
  if (xdg && xdg->is_absolute()) return *xdg;
  auto home = env_get_path("HOME");
  // HOME of "/home/u" gives "/home/u/.local/share"; with neither variable usable, the temporary
  // folder is used.
  if (home && !home->empty()) return *home / ".local" / "share";
  return temp_dir();
}

std::optional<std::filesystem::path> current_exe_path() {
  std::error_code error;
  // This link exists only where /proc is mounted; elsewhere it cannot be read and nothing is
  // returned.
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

bool is_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return false;
  // Anything that exists and is not a folder counts, a FIFO or device included; status follows
  // links.
  return !std::filesystem::is_directory(status);
}

}  // namespace tallyra::platform
