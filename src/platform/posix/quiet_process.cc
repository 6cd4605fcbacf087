// Quiet children: posix_spawn in a process group of their own, stdio on /dev/null, always reaped.
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/spawn_child.h"
#include "platform/quiet_process.h"

namespace tallyra::platform {
namespace {

// Starts the child with its standard streams on the null device, as the leader of a new process
// group, with the default SIGPIPE action whatever this process chose for itself.
bool spawn_quiet(const std::filesystem::path& program, const std::vector<std::string>& args,
                 bool new_session, pid_t& pid,
                 const std::vector<std::string>* environment = nullptr) {
  const short flags = new_session ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
  return spawn_child(
      program, args, flags,
      [](posix_spawn_file_actions_t& actions, posix_spawnattr_t& attributes) {
        return posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY,
                                                0) == 0 &&
               posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY,
                                                0) == 0 &&
               posix_spawnattr_setpgroup(&attributes, 0) == 0;
      },
      pid, environment);
}

void reap(pid_t pid, int& status) {
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

QuietRun run_quiet(const std::filesystem::path& program, const std::vector<std::string>& args,
                   std::chrono::milliseconds time_limit, const std::filesystem::path& temp_dir) {
  using Clock = std::chrono::steady_clock;
  QuietRun run;
  std::vector<std::string> environment;
  if (!temp_dir.empty()) environment = environment_with("TMPDIR", temp_dir.native());
  const Clock::time_point deadline = Clock::now() + time_limit;
  pid_t pid = -1;
  if (!spawn_quiet(program, args, false, pid, temp_dir.empty() ? nullptr : &environment)) {
    return run;
  }
  run.started = true;

  // The end is seen without reaping (WNOWAIT): while the child stays a zombie its id, which is
  // also its group's, cannot be given to another process, so signalling the group below can only
  // reach processes the child started.
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    siginfo_t info{};
    const int seen = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && info.si_pid == pid) {
      run.exited = true;
      break;
    }
    if (seen < 0 && errno != EINTR) break;  // cannot be asked: stopped below like an overrun
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
  run.timed_out = !run.exited;
  kill(-pid, SIGKILL);
  int status = 0;
  reap(pid, status);
  if (run.exited) run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool open_with_desktop(const std::filesystem::path& file) {
  pid_t pid = -1;
  // A session of its own: the opener and the viewer it starts outlive neither the server's
  // terminal signals nor are they stopped with the server's group.
  if (!spawn_quiet("/usr/bin/xdg-open", {file.native()}, true, pid)) return false;
  std::thread([pid] {
    int status = 0;
    reap(pid, status);
  }).detach();
  return true;
}

}  // namespace tallyra::platform
