// The tallyra-mcp executable: an MCP server for Claude Code, and a small console program.
#include <cstdlib>

#include "main/entry.h"
#include "platform/console.h"

#ifdef TALLYRA_WITH_STANDIN
#include "sim/app/register.h"
#endif

int main(int argc, char** argv) {
  tallyra::platform::set_binary_stdio();
#ifdef TALLYRA_WITH_STANDIN
  // Where the real application is not available, the stand-in answers for it.
  tallyra::sim::register_standin_application();
#endif
  // On Windows the arguments come from the process command line itself, split by its rules.
  const int code = tallyra::run_main(tallyra::platform::command_line_args(argc, argv));
#ifdef TALLYRA_WITH_STANDIN
  // The stand-in's embedded database engine unloads itself from its own threads at exit, racing
  // the process's exit handlers (and the COM worker, which the process does not wait for). Our
  // output and log are written unbuffered, so the process leaves at once instead.
  std::_Exit(code);
#endif
  return code;
}
