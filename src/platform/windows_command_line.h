// Building the command line of a Windows child process. Pure text work, so that it is tested on
// every platform; the Windows process code uses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::platform {

// True when `program` names a batch file: its extension, after the trailing dots and blanks that
// Windows drops from a file name, is "bat" or "cmd" in any letter case.
bool is_batch_file(std::u16string_view program);

// One argument written so that the standard argv rules give it back unchanged: enclosed in double
// quotes when it is empty or holds a blank or a tab; a double quote escaped with a backslash, and
// the backslashes before it (or before the closing quote) doubled.
std::u16string quote_windows_argument(std::u16string_view arg);

// The command line of a program started directly: the program in double quotes (it takes no
// escapes), then each argument quoted as above. Nothing when the program holds a double quote or
// anything holds a NUL.
std::optional<std::u16string> program_command_line(std::u16string_view program,
                                                   const std::vector<std::u16string>& args);

// The command line with which the system's command interpreter runs the batch file `script`:
//   cmd.exe /d /e:on /v:off /c ""script" arg1 arg2"
// AutoRun is off, command extensions on and delayed expansion off. An argument that holds anything
// but letters, digits and #$*+-./:?@\_ is put in double quotes (so blanks, "=", "&" and the like
// reach the batch file as one argument), an inner double quote is doubled, and each "%" is written
// so that no environment variable is expanded. Nothing when an argument holds a carriage return,
// a line feed or a NUL (the interpreter would cut the line there), or the script a double quote.
std::optional<std::u16string> batch_command_line(std::u16string_view script,
                                                 const std::vector<std::u16string>& args);

}  // namespace tallyra::platform
