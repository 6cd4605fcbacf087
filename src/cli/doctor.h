// The doctor command: checks, in order, that the application is installed, answers and is logged
// in to a company whose name can be read (a failed read or an empty name fails the check), that
// Claude Code's program can be found, that the server is registered in it (each run of Claude
// Code within its time limit), and that the program the registration names exists and is this
// program or a copy of it. One line per check on standard output; nothing is changed and
// nothing is logged.
#pragma once

namespace tallyra::cli {

// True only when every check passed. Runs on the calling thread, which it makes a single-threaded
// COM apartment; it creates and releases its own application object and never logs in.
bool run_doctor();

}  // namespace tallyra::cli
