// The install command and the double-click setup: puts a copy of the running program at
// `installed_exe_path`, registers that copy with Claude Code for the current user with the chosen
// permissions, then checks the whole chain with doctor.
#pragma once

namespace tallyra::cli {

// Deleting takes effect only together with writing; `allow_delete` alone is answered with a line
// that says so, and the setup goes on read-only. Nothing is copied or registered when the data
// folder would be a relative path or is not the user's alone (see `ready_data_dir`). Every run of
// Claude Code has a time limit (`claude_time_limit`); reaching it fails the command. True when the
// copy and the registration succeeded and doctor's verdict was true; false at the first failure
// (after a line that says why). Runs on the calling thread.
bool run_install(bool allow_write, bool allow_delete);

}  // namespace tallyra::cli
