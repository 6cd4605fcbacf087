// Folders and paths as the platform sees them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra::platform {

// Paths are built from and shown as UTF-8.
std::filesystem::path path_from_utf8(std::string_view text);
// The path as the platform displays it (backslashes on Windows), in UTF-8.
std::string display_path(const std::filesystem::path& path);

// `base` and `name` joined by the platform's rule: a separator between the two unless `base` is
// empty or already ends in one (Windows: "C:" gives "C:\name", not the drive-relative "C:name").
std::filesystem::path join_path(const std::filesystem::path& base, std::string_view name);

// The temporary folder (Windows: GetTempPathW; POSIX: TMPDIR, else /tmp).
std::filesystem::path temp_dir();
// The folder under which per-user program data lives when LOCALAPPDATA is not set. Windows: the
// temporary folder. Elsewhere: XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share,
// else the temporary folder.
std::filesystem::path default_data_base();
// The running executable's own path.
std::optional<std::filesystem::path> current_exe_path();
bool is_file(const std::filesystem::path& path);

}  // namespace tallyra::platform
