// One MCP server process on pipes of ours, spoken to one JSON-RPC line at a time.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyra::bench {

struct ServerProcess {
  pid_t pid = -1;
  int in = -1;               // we write its standard input
  int out = -1;              // we read its standard output
  std::string pending;       // bytes read past the last whole line
  std::vector<char> buffer;  // where each read lands
};

struct SpawnRequest {
  std::vector<std::string> command;
  std::vector<std::pair<std::string, std::string>> env;  // set on top of our own environment
  std::string stderr_path = "/dev/null";
};

// Starts the server; the error text when it cannot be started.
std::optional<std::string> spawn_server(const SpawnRequest& request, ServerProcess& server);

// Writes all of `text`; false when the server stopped reading.
bool write_all(int fd, std::string_view text);

struct Line {
  std::string text;           // without the newline
  double first_byte_ms = -1;  // when its first byte arrived (monotonic ms), if it came in a read
                              // of this call; -1 when it was already buffered
};

// Reads the next whole line, blocking. False at the end of the server's output.
bool read_line(ServerProcess& server, Line& line);

// Closes the server's input, as a client that is done does, and waits for it to end (killing it
// after a few seconds).
void finish(ServerProcess& server);

}  // namespace tallyra::bench
