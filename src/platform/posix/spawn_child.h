// What every child process we start has in common: no shell, standard input on the null device,
// SIGPIPE back at its default action whatever this process chose for itself.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::platform {

// Adds a caller's own file actions and attributes; false when one could not be set.
using SpawnSetup = std::function<bool(posix_spawn_file_actions_t&, posix_spawnattr_t&)>;

// Starts `program` with `args` through posix_spawn, after `setup` has added its part; `flags` are
// set on top of POSIX_SPAWN_SETSIGDEF. The child gets `environment` ("NAME=value" entries), or
// this process's environment when it is null. False when the child could not be started.
bool spawn_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                 short flags, const SpawnSetup& setup, pid_t& pid,
                 const std::vector<std::string>* environment = nullptr);

// This process's environment with the variable `name` set to `value` (any earlier entry of that
// name left out).
std::vector<std::string> environment_with(std::string_view name, std::string_view value);

}  // namespace tallyra::platform
