#include "cli/uninstall.h"

#include "cli/claude.h"
#include "cli/registration.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace tallyra::cli {

void run_uninstall() {
  platform::write_stdout("\nTallyra Connector - remove\n\n");
  std::optional<platform::CommandOutput> output;
  if (auto claude = find_claude()) output = run_claude(*claude, removal_args());
  // Claude Code answers a removal of a server it does not know with a non-zero exit code, and
  // only the exit code is relied on, so every outcome but success reads as "not registered";
  // only a run that had to be stopped says so, since the registration may then still be there.
  if (output && output->timed_out) {
    platform::write_stdout(fail_line(claude_timeout_text()));
  } else {
    const bool removed = output && output->ok;
    platform::write_stdout(
        ok_line(removed ? "Removed from Claude Code." : "It was not registered with Claude Code."));
  }
  platform::write_stdout("  You can delete the folder " +
                         platform::display_path(installed_exe_path().parent_path()) +
                         " to remove the files.\n\n");
}

}  // namespace tallyra::cli
