// Finding Claude Code's command-line program, where install puts the server's own copy, and the
// two forms of a console step line.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace tallyra::cli {

// The web address of Claude Code's download page, named in the "not found" lines.
inline constexpr std::string_view kClaudeDownloadPage = "https://claude.com/product/claude-code";

// How a PATH value is read: Windows splits it by ';' (a double-quoted stretch may hold ';', and the
// quotes are dropped) and tries claude.exe, then claude.cmd in each folder; POSIX splits by ':'
// and tries claude.
enum class PathStyle { kWindows, kPosix };

PathStyle native_path_style();

// Whether `folder` is an absolute folder in that style: POSIX "/..."; Windows "X:\..." or
// "X:/...", or a UNC name "\\..." (either slash).
bool is_absolute_folder(std::string_view folder, PathStyle style);

// The candidates of a PATH value, in order: each folder's program names in turn, each joined to the
// folder with the style's separator (none added when the folder already ends in one). Empty and
// relative entries are skipped, so that a program planted in the current folder is never run.
std::vector<std::string> claude_candidates(std::string_view path_list, PathStyle style);

// The first candidate that is an existing regular file (links followed): the PATH candidates,
// then the per-user fallback (Windows: %USERPROFILE%\.local\bin\claude.exe; elsewhere:
// $HOME/.local/bin/claude; only when that variable holds an absolute folder). Nothing at once when
// PATH is not set. Searched afresh on every call.
std::optional<std::filesystem::path> find_claude();

// How long one run of Claude Code's program may take: 60 seconds, or the whole number of seconds
// (1 to 86400) that TALLYRA_CLAUDE_TIMEOUT gives, which tests use to meet a program that hangs.
// Any other value of it is ignored.
std::chrono::seconds claude_time_limit();

// Runs Claude Code's program with `args` (platform::run_command) within `claude_time_limit()`.
std::optional<platform::CommandOutput> run_claude(const std::filesystem::path& claude,
                                                  const std::vector<std::string>& args);

// "Claude Code did not answer within {N} seconds and was stopped." ("1 second" for one): the
// failure line of a run that reached its time limit.
std::string claude_timeout_text();

// data_dir / "bin" / "tallyra-mcp.exe" ("tallyra-mcp" outside Windows). Composes only.
std::filesystem::path installed_exe_path();

// The two forms of a console step line: "  [OK] {}\n" and "  [!!] {}\n", the text unchanged.
std::string ok_line(std::string_view text);
std::string fail_line(std::string_view text);

}  // namespace tallyra::cli
