// What every child process we start has in common: no shell, standard input on the null device,
// SIGPIPE back at its default action whatever this process chose for itself.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tallyra::platform {

// Adds a caller's own file actions and attributes; false when one could not be set.
using SpawnSetup = std::function<bool(posix_spawn_file_actions_t&, posix_spawnattr_t&)>;

// Starts `program` with `args` through posix_spawn, after `setup` has added its part; `flags` are
// set on top of POSIX_SPAWN_SETSIGDEF. False when the child could not be started.
bool spawn_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                 short flags, const SpawnSetup& setup, pid_t& pid);

}  // namespace tallyra::platform
