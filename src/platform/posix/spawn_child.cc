/*
 * Builds the argv and envp arrays posix_spawn needs and starts a child with shared defaults.
 * spawn_child always puts stdin on /dev/null and resets SIGPIPE to default, and the caller's setup
 * adds its own actions. Once the file actions and attributes are initialised, both are destroyed
 * on every path. environment_with builds a list that a caller can pass as the environment
 * argument.
 */
#include "platform/posix/spawn_child.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace tallyra::platform {

std::vector<std::string> environment_with(std::string_view name, std::string_view value) {
  std::vector<std::string> out;
  const std::string prefix = std::string(name) + "=";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // rfind at position 0 is a prefix test; matching "NAME=" rather than "NAME" keeps a variable
    // such as TMPDIRX.
    if (std::string_view(*entry).rfind(prefix, 0) != 0) out.emplace_back(*entry);
  }
  out.push_back(prefix + std::string(value));
  return out;
}

bool spawn_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                 short flags, const SpawnSetup& setup, pid_t& pid,
                 const std::vector<std::string>* environment) {
  std::vector<char*> argv;
  // argv[0] is the program path itself; these pointers borrow from `program` and `args`, which
  // outlive the posix_spawn call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (environment != nullptr) {
    for (const auto& entry : *environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  // The && chain stops at the first step that fails, and then nothing is spawned.
  bool ok =
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
      setup(actions, attributes) && posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
      posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | flags)) == 0;
  if (ok) {
    ok = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                     environment != nullptr ? envp.data() : environ) == 0;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

}  // namespace tallyra::platform
