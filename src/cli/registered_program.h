// The program that Claude Code's registration of the connector names, and whether it is this
// program: a registration can outlive its file (deleted, or never copied) or name an older copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra::cli {

// The program named in Claude Code's description of a registration (the output of "mcp get"): the
// text after "Command: " on the first line that begins so after its blanks, without a carriage
// return at its end. Nothing when no line names a command.
std::optional<std::string> registered_command(std::string_view description);

enum class ProgramMatch {
  kSame,     // the running program itself, or a copy of it (the same bytes)
  kMissing,  // no regular file there (links followed)
  kOther,    // a file whose bytes differ from the running program's
};

// Compares `registered` with the running program's file `running`. When `running` is nothing, or
// either file cannot be read, only the existence of `registered` is checked.
ProgramMatch match_program(const std::filesystem::path& registered,
                           const std::optional<std::filesystem::path>& running);

}  // namespace tallyra::cli
