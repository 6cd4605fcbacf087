#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include <sys/uio.h>
#include <unistd.h>

#include "platform/text.h"

namespace tallyra::platform {

std::vector<std::string> command_line_args(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(valid_utf8(argv[i]));
  return args;
}

bool stdin_is_interactive() { return isatty(STDIN_FILENO) == 1; }

void set_binary_stdio() {
  // Bytes pass unchanged already; what is left is to turn a write to a closed pipe into an error.
  std::signal(SIGPIPE, SIG_IGN);
}

std::size_t read_stdin(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return 0;
  }
}

namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool write_stdout(std::string_view bytes) { return write_all(STDOUT_FILENO, bytes); }
bool write_stderr(std::string_view bytes) { return write_all(STDERR_FILENO, bytes); }

bool write_stdout_parts(std::span<const std::string_view> parts) {
  // At most this many parts per call: the system's limit is at least 1024.
  constexpr std::size_t kMaxParts = 1024;
  std::vector<iovec> pieces;
  pieces.reserve(parts.size() < kMaxParts ? parts.size() : kMaxParts);
  std::size_t next = 0;   // the first part not yet in `pieces`
  std::size_t first = 0;  // the first piece not yet written
  while (next < parts.size() || first < pieces.size()) {
    if (first == pieces.size()) {
      pieces.clear();
      first = 0;
      while (next < parts.size() && pieces.size() < kMaxParts) {
        const std::string_view part = parts[next++];
        if (!part.empty()) pieces.push_back(iovec{const_cast<char*>(part.data()), part.size()});
      }
      if (pieces.empty()) break;
    }
    const ssize_t n =
        writev(STDOUT_FILENO, pieces.data() + first, static_cast<int>(pieces.size() - first));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Skips what was written: whole pieces, then the front of a piece written in part.
    auto left = static_cast<std::size_t>(n);
    while (first < pieces.size() && left >= pieces[first].iov_len) left -= pieces[first++].iov_len;
    if (left > 0) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
      pieces[first].iov_len -= left;
    }
  }
  return true;
}

}  // namespace tallyra::platform
