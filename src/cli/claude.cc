/*
 * Finds the `claude` program and runs it under a time limit. `find_claude` splits PATH in the
 * host's style, keeps only absolute folders and appends the platform's program names in order. It
 * adds a fallback under the home folder's .local/bin and returns the first candidate that is a
 * regular file. `run_claude` and `claude_timeout_text` both read TALLYRA_CLAUDE_TIMEOUT, so the
 * message states the limit actually used. The remaining helpers give the installed server path and
 * the two prefixed report lines.
 */
#include "cli/claude.h"

#include <system_error>

#include "log/log.h"
#include "platform/env.h"
#include "platform/paths.h"

namespace tallyra::cli {
namespace {

// On Windows a double quote toggles grouping and is dropped, so `C:\a;"D:\b;c"` yields `C:\a` and
// `D:\b;c`. Empty entries are kept, and an empty list yields one empty entry; `is_absolute_folder`
// discards them later.
std::vector<std::string> split_path_list(std::string_view list, PathStyle style) {
  const char separator = style == PathStyle::kWindows ? ';' : ':';
  const bool quotes_group = style == PathStyle::kWindows;
  std::vector<std::string> entries(1);
  bool quoted = false;
  for (char c : list) {
    if (quotes_group && c == '"') {
      quoted = !quoted;
    } else if (c == separator && !quoted) {
      entries.emplace_back();
    } else {
      entries.back().push_back(c);
    }
  }
  return entries;
}

bool is_slash(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

std::string join(std::string_view folder, std::string_view name, PathStyle style) {
  std::string joined(folder);
  // A separator is added only when the folder doesn't already end in one.
  if (!joined.empty() && !is_slash(joined.back(), style)) {
    joined.push_back(style == PathStyle::kWindows ? '\\' : '/');
  }
  joined.append(name);
  return joined;
}

std::vector<std::string_view> program_names(PathStyle style) {
  // In each folder the .exe is tried before the .cmd.
  if (style == PathStyle::kWindows) return {"claude.exe", "claude.cmd"};
  return {"claude"};
}

// A regular file once links are followed; a folder, a missing file or one whose metadata cannot be
// read is passed over.
bool is_existing_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

PathStyle native_path_style() {
#ifdef _WIN32
  return PathStyle::kWindows;
#else
  return PathStyle::kPosix;
#endif
}

bool is_absolute_folder(std::string_view folder, PathStyle style) {
  if (style == PathStyle::kPosix) return !folder.empty() && folder.front() == '/';
  // Windows accepts a double-slash prefix, or a drive letter followed by a colon and a slash.
  // `C:foo` and `foo` are rejected.
  if (folder.size() >= 2 && is_slash(folder[0], style) && is_slash(folder[1], style)) return true;
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return folder.size() >= 3 && is_letter(folder[0]) && folder[1] == ':' &&
         is_slash(folder[2], style);
}

std::vector<std::string> claude_candidates(std::string_view path_list, PathStyle style) {
  std::vector<std::string> candidates;
  for (const std::string& entry : split_path_list(path_list, style)) {
    // Relative entries such as `.` are never searched.
    if (!is_absolute_folder(entry, style)) continue;
    for (std::string_view name : program_names(style)) {
      candidates.push_back(join(entry, name, style));
    }
  }
  return candidates;
}

std::optional<std::filesystem::path> find_claude() {
  const std::optional<std::string> path_list = platform::env_get("PATH");
  if (!path_list) return std::nullopt;
  const PathStyle style = native_path_style();
  std::vector<std::filesystem::path> candidates;
  for (const std::string& candidate : claude_candidates(*path_list, style)) {
    candidates.push_back(platform::path_from_utf8(candidate));
  }
#ifdef _WIN32
  const auto home = platform::env_get("USERPROFILE");
  constexpr std::string_view kFallback = ".local\\bin\\claude.exe";
#else
  const auto home = platform::env_get("HOME");
  constexpr std::string_view kFallback = ".local/bin/claude";
#endif
  if (home && is_absolute_folder(*home, style)) {
    candidates.push_back(platform::path_from_utf8(join(*home, kFallback, style)));
  }
  for (const auto& candidate : candidates) {
    // Candidates are tried in order, so PATH wins over the home fallback.
    if (is_existing_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::chrono::seconds claude_time_limit() {
  constexpr std::chrono::seconds kDefault(60);
  const auto value = platform::env_get("TALLYRA_CLAUDE_TIMEOUT");
  // Input longer than five characters is refused before parsing, which keeps `seconds` far from
  // overflow. Any non-digit, zero or more than 86,400 also falls back to 60. "90" gives 90
  // seconds; "90s" gives 60.
  if (!value || value->empty() || value->size() > 5) return kDefault;
  long seconds = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') return kDefault;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds < 1 || seconds > 86'400) return kDefault;
  return std::chrono::seconds(seconds);
}

std::optional<platform::CommandOutput> run_claude(const std::filesystem::path& claude,
                                                  const std::vector<std::string>& args) {
  return platform::run_command(claude, args, claude_time_limit());
}

std::string claude_timeout_text() {
  const auto seconds = claude_time_limit().count();
  return "Claude Code did not answer within " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds") + " and was stopped.";
}

std::filesystem::path installed_exe_path() {
#ifdef _WIN32
  constexpr std::string_view kProgram = "tallyra-mcp.exe";
#else
  constexpr std::string_view kProgram = "tallyra-mcp";
#endif
  // The program sits in the bin subfolder of the data folder.
  return platform::join_path(platform::join_path(data_dir(), "bin"), kProgram);
}

std::string ok_line(std::string_view text) { return "  [OK] " + std::string(text) + "\n"; }
std::string fail_line(std::string_view text) { return "  [!!] " + std::string(text) + "\n"; }

}  // namespace tallyra::cli
