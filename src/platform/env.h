// Environment variables, as UTF-8. Absent is distinct from empty.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra::platform {

std::optional<std::string> env_get(std::string_view name);
// A variable that names a folder, taken as the platform's own path text, so that a value that is
// not valid Unicode is still used unchanged.
std::optional<std::filesystem::path> env_get_path(std::string_view name);
// For tests and child set-up: set or remove a variable of this process.
void env_set(std::string_view name, std::string_view value);
void env_unset(std::string_view name);

}  // namespace tallyra::platform
