// Running a child process with its output captured: posix_spawn, no shell.
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/spawn_child.h"
#include "platform/process.h"
#include "platform/text.h"

namespace tallyra::platform {
namespace {

// A file descriptor that is closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

bool make_pipe(Pipe& pipe) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pipe.read.reset(fds[0]);
  pipe.write.reset(fds[1]);
  return true;
}

using Clock = std::chrono::steady_clock;

enum class Drained { kAll, kFailed, kTimedOut };

// Milliseconds left until `deadline`, for poll (at least 0).
int poll_timeout(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 60'000 ? 60'000 : static_cast<int>(left);
}

// Reads both pipes as data arrives until each reaches its end, so that a child that fills one
// while the other is unread never stalls; stops at `deadline`.
Drained drain(Pipe& out, Pipe& err, std::string& out_text, std::string& err_text,
              Clock::time_point deadline) {
  pollfd fds[2] = {{out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}};
  std::string* texts[2] = {&out_text, &err_text};
  Fd* owners[2] = {&out.read, &err.read};
  int open_count = 2;
  bool ok = true;
  char buffer[65536];
  while (open_count > 0) {
    if (Clock::now() >= deadline) return Drained::kTimedOut;
    const int ready = poll(fds, 2, poll_timeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Drained::kFailed;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) ok = false;
      owners[i]->reset();
      fds[i].fd = -1;
      --open_count;
    }
  }
  return ok ? Drained::kAll : Drained::kFailed;
}

// Starts the child with standard input on the null device and both outputs on the pipes' write
// ends. The child gets the default action for SIGPIPE whatever this process chose for itself.
bool spawn(const std::filesystem::path& program, const std::vector<std::string>& args, Pipe& out,
           Pipe& err, pid_t& pid) {
  return spawn_child(
      program, args, 0,
      [&out, &err](posix_spawn_file_actions_t& actions, posix_spawnattr_t&) {
        return posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO) == 0 &&
               posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO) == 0;
      },
      pid);
}

bool wait_for(pid_t pid, int& status) {
  for (;;) {
    if (waitpid(pid, &status, 0) == pid) return true;
    if (errno != EINTR) return false;
  }
}

enum class Waited { kEnded, kFailed, kTimedOut };

// Waits for the child's end until `deadline`, looking more seldom as time goes by (a child that
// closed its outputs usually ends at once).
Waited wait_until(pid_t pid, int& status, Clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return Waited::kEnded;
    if (done < 0 && errno != EINTR) return Waited::kFailed;
    if (Clock::now() >= deadline) return Waited::kTimedOut;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(50)) pause *= 2;
  }
}

}  // namespace

std::optional<CommandOutput> run_command(const std::filesystem::path& program,
                                         const std::vector<std::string>& args,
                                         std::chrono::milliseconds time_limit) {
  const Clock::time_point deadline = Clock::now() + time_limit;
  Pipe out;
  Pipe err;
  if (!make_pipe(out) || !make_pipe(err)) return std::nullopt;

  pid_t pid = -1;
  const bool started = spawn(program, args, out, err, pid);
  // Only the child may hold the write ends, or the reads below would never see an end.
  out.write.reset();
  err.write.reset();
  if (!started) return std::nullopt;

  std::string out_text;
  std::string err_text;
  const Drained drained = drain(out, err, out_text, err_text, deadline);
  // Closing the read ends also stops a process that the child started and that still writes.
  out.read.reset();
  err.read.reset();

  int status = 0;
  Waited waited = Waited::kTimedOut;
  if (drained != Drained::kTimedOut) waited = wait_until(pid, status, deadline);
  if (waited == Waited::kTimedOut) {
    kill(pid, SIGKILL);
    if (!wait_for(pid, status)) return std::nullopt;
    CommandOutput result;
    result.timed_out = true;
    result.text = valid_utf8(out_text) + valid_utf8(err_text);
    return result;
  }
  if (waited == Waited::kFailed || drained == Drained::kFailed) return std::nullopt;

  CommandOutput result;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.text = valid_utf8(out_text) + valid_utf8(err_text);
  return result;
}

}  // namespace tallyra::platform
