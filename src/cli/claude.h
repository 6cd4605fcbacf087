// Finding Claude Code's command-line program, and where install puts the server's own copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::cli {

// How a PATH value is read and which program names are tried in each folder.
struct PathRules {
  char separator;                          // ';' on Windows, ':' elsewhere
  bool quotes_group;                       // Windows: a quoted stretch may hold the separator
  std::vector<std::string> program_names;  // tried in this order in each folder
};

PathRules windows_path_rules();
PathRules posix_path_rules();
PathRules native_path_rules();

// The candidates of a PATH value, in order: each folder's program names in turn. Empty and relative
// entries are skipped, so that a program planted in the current folder is never run.
std::vector<std::filesystem::path> claude_candidates(std::string_view path_list,
                                                     const PathRules& rules);

// The first candidate that is an existing regular file: the PATH candidates, then the per-user
// fallback (Windows: %USERPROFILE%\.local\bin\claude.exe; elsewhere: $HOME/.local/bin/claude).
// Nothing when PATH is not set.
std::optional<std::filesystem::path> find_claude();

// data_dir / "bin" / "tallyra-mcp.exe" ("tallyra-mcp" outside Windows).
std::filesystem::path installed_exe_path();

// The two forms of a console step line.
std::string ok_line(std::string_view text);    // "  [OK] {}\n"
std::string fail_line(std::string_view text);  // "  [!!] {}\n"

}  // namespace tallyra::cli
