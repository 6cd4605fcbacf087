// The transport over the process's standard input and output.
#include <memory>
#include <string>

#include "mcp/line_reader.h"
#include "mcp/session.h"
#include "platform/console.h"

namespace tallyra::mcp {

Transport stdio_transport() {
  // Both lambdas capture the reader's shared_ptr, so every copy of the transport reads from the
  // same buffered standard input, and the reader lives as long as the last copy.
  auto reader = std::make_shared<LineReader>(
      [](char* buffer, std::size_t size) { return platform::read_stdin(buffer, size); });
  Transport transport;
  transport.read_line = [reader] { return reader->next_line(); };
  transport.line_ready = [reader] { return reader->has_line(); };
  transport.write = [](std::span<const std::string_view> parts) {
    return platform::write_stdout_parts(parts);
  };
  return transport;
}

}  // namespace tallyra::mcp
