// The uninstall command: removes the registration from Claude Code and names the folder the user
// may delete. It deletes nothing itself.
#pragma once

namespace tallyra::cli {

void run_uninstall();

}  // namespace tallyra::cli
