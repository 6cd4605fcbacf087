/*
 * Starts a child process with its standard input and output on two pipes and its standard error on
 * a file, then talks to it by writing whole texts and reading newline-ended lines. spawn_server
 * fills the ServerProcess with the child's pid and the two pipe ends we keep. read_line keeps any
 * bytes read past a line in pending for the next call, and reuses buffer for every read. finish
 * comes last: it closes our write end so the child sees the end of its input, waits for the child,
 * and closes the read end.
 */
#include "bench/query/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bench/query/stats.h"

extern char** environ;

namespace tallyra::bench {
namespace {

// finish waits this long (5 s on the monotonic clock) for the server to exit before killing it.
constexpr double kExitTimeoutMs = 5'000;
// Each read asks for up to 1 MiB, so a long answer line arrives in few system calls.
constexpr std::size_t kReadChunk = 1 << 20;

// Our environment with `overrides` put in place of (or next to) the variables of those names.
std::vector<std::string> environment_with(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> env;
  // environ ends with a null entry, and each entry has the form NAME=value.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    bool replaced = false;
    for (const auto& [name, value] : overrides) {
      // The name must be followed by '=' so that an override named A does not drop a variable
      // named AB; the size test makes text[name.size()] exist.
      if (text.size() > name.size() && text.substr(0, name.size()) == name &&
          text[name.size()] == '=') {
        replaced = true;
      }
    }
    if (!replaced) env.emplace_back(text);
  }
  // Overrides go after the variables we kept, so each overridden name appears once, with its new
  // value.
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

// Builds the null-terminated char* array that posix_spawnp expects; the pointers point into
// `texts`, which must outlive the result and must not be resized.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

std::optional<std::string> spawn_server(const SpawnRequest& request, ServerProcess& server) {
  int to_child[2];
  int from_child[2];
  // Both pipes are close-on-exec, so the child keeps only the copies that dup2 puts on descriptors
  // 0 and 1.
  if (pipe2(to_child, O_CLOEXEC) != 0) return std::string("pipe failed");
  if (pipe2(from_child, O_CLOEXEC) != 0) return std::string("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the read end of to_child becomes standard input and the write end of from_child
  // becomes standard output; standard error is opened on stderr_path and truncated.
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, request.stderr_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = request.command;
  std::vector<std::string> env = environment_with(request.env);
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  // posix_spawnp searches PATH when argv[0] has no slash, and it returns its error code instead of
  // setting errno, hence strerror(rc).
  const int rc = posix_spawnp(&server.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends so that reading from_child[0] sees end of file once the
  // child exits.
  close(to_child[0]);
  close(from_child[1]);
  if (rc != 0) {
    close(to_child[1]);
    close(from_child[0]);
    return "cannot start " + request.command[0] + ": " + std::strerror(rc);
  }
  server.in = to_child[1];
  server.out = from_child[0];
  return std::nullopt;
}

// write may take only part of the text, so the loop moves past what was written and retries after
// a signal interruption; any other failure, such as a closed pipe, gives false.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool read_line(ServerProcess& server, Line& line) {
  line.first_byte_ms = -1;
  line.text.clear();
  // Bytes before `searched` are known to hold no newline, so each pass scans only what the last
  // read added.
  std::size_t searched = 0;
  for (;;) {
    const void* nl =
        std::memchr(server.pending.data() + searched, '\n', server.pending.size() - searched);
    if (nl != nullptr) {
      const auto end =
          static_cast<std::size_t>(static_cast<const char*>(nl) - server.pending.data());
      // Example: pending "abc\n" has end 3 and size 4, so the whole buffer is swapped into
      // line.text and cut to "abc". With pending "abc\nde", "de" stays for the next call.
      if (end + 1 == server.pending.size()) {
        // The usual case, nothing read past the line: hand over the bytes without a copy.
        line.text.swap(server.pending);
        line.text.resize(end);
        server.pending.clear();
      } else {
        line.text.assign(server.pending, 0, end);
        server.pending.erase(0, end + 1);
      }
      return true;
    }
    searched = server.pending.size();
    server.buffer.resize(kReadChunk);
    const ssize_t got = read(server.out, server.buffer.data(), server.buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got > 0) {
      // Only the first read of this call that brings bytes sets the time; a line already whole in
      // pending returns with -1.
      if (line.first_byte_ms < 0) line.first_byte_ms = now_ms();
      server.pending.append(server.buffer.data(), static_cast<std::size_t>(got));
    }
    // End of output (0) or a read error gives false; the bytes of an unfinished line stay in
    // pending.
    if (got <= 0) return false;
  }
}

void finish(ServerProcess& server) {
  if (server.in >= 0) close(server.in);
  server.in = -1;
  const double deadline = now_ms() + kExitTimeoutMs;
  int status = 0;
  // waitpid with WNOHANG returns 0 while the child is still running, so the loop polls until the
  // child exits or the deadline passes.
  while (waitpid(server.pid, &status, WNOHANG) == 0) {
    if (now_ms() > deadline) {
      kill(server.pid, SIGKILL);
      waitpid(server.pid, &status, 0);
      break;
    }
    // Drain what it still writes, so that it never blocks on a full pipe while ending.
    char sink[65536];
    pollfd fd{server.out, POLLIN, 0};
    // Each pass waits up to 5 ms for output and throws it away; when read gives end of file or an
    // error, a 1 ms sleep keeps the loop from spinning.
    if (poll(&fd, 1, 5) > 0 && read(server.out, sink, sizeof sink) <= 0) usleep(1000);
  }
  close(server.out);
  server.out = -1;
}

}  // namespace tallyra::bench
