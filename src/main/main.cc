// The tallyra-mcp executable: an MCP server for Claude Code, and a small console program.
#include "main/entry.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  tallyra::platform::set_binary_stdio();
  // On Windows the arguments come from the process command line itself, split by its rules.
  return tallyra::run_main(tallyra::platform::command_line_args(argc, argv));
}
