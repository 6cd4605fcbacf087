#include "platform/console.h"

#include <cerrno>
#include <csignal>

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

bool write_stdout(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace tallyra::platform
