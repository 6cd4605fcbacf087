// Where the desktop keeps the user's documents and installed browsers, and who we run as.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tallyra::platform {

// The user's Documents folder as the desktop names it. Windows: the Documents known folder
// (nothing when the call fails or gives an empty path). POSIX: XDG_DOCUMENTS_DIR from the
// environment or from $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), "$HOME/" expanded,
// when that gives an absolute path; nothing otherwise.
std::optional<std::filesystem::path> known_documents_dir();

// The program registered under App Paths for `exe_name` (such as "msedge.exe"): the key's default
// value under HKEY_LOCAL_MACHINE, else under HKEY_CURRENT_USER. Nothing on POSIX, or when neither
// read gives a text.
std::optional<std::filesystem::path> registered_app_path(std::string_view exe_name);

// True when the process runs with the super-user's rights (POSIX: effective user id 0). Always
// false on Windows.
bool running_as_root();

}  // namespace tallyra::platform
