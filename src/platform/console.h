// The process's command line and standard streams.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::platform {

// The arguments after the program name, as UTF-8. On Windows they come from the process command
// line split by the Windows rules; elsewhere from argv.
std::vector<std::string> command_line_args(int argc, char** argv);

// Splits a Windows command line by the documented argv rules: blanks and tabs separate arguments
// outside double quotes, double quotes group, backslashes escape only a following double quote,
// and the program name (the first element) takes no escapes.
std::vector<std::u16string> split_windows_command_line(std::u16string_view line);

// True for the pseudo-terminal pipe of an msys or cygwin terminal: the part of the pipe's file name
// after the last backslash begins "msys-" or "cygwin-" and contains "-pty".
bool is_msys_pty_pipe_name(std::u16string_view name);

// Whether standard input is interactive: a console or terminal, or (Windows) an msys/cygwin
// pseudo-terminal pipe.
bool stdin_is_interactive();

// Prepares standard input and output for raw bytes: binary mode, so that "\n" stays one byte
// (Windows); a write to a closed pipe then fails instead of ending the process (POSIX).
void set_binary_stdio();

// Reads up to `size` bytes of standard input; 0 at end of input or on failure.
std::size_t read_stdin(char* buffer, std::size_t size);
// Writes all of `bytes` to standard output, unbuffered; false on failure.
bool write_stdout(std::string_view bytes);
// The same for standard error.
bool write_stderr(std::string_view bytes);
// Writes the parts one after another, all of them, as one stream of bytes; false on failure. The
// parts are handed to the system together where it can take them so (a gathered write).
bool write_stdout_parts(std::span<const std::string_view> parts);

}  // namespace tallyra::platform
