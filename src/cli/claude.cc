#include "cli/claude.h"

#include <system_error>

#include "main/log.h"
#include "platform/env.h"
#include "platform/paths.h"

namespace tallyra::cli {
namespace {

std::vector<std::string> split_path_list(std::string_view list, const PathRules& rules) {
  std::vector<std::string> entries(1);
  bool quoted = false;
  for (char c : list) {
    if (rules.quotes_group && c == '"') {
      quoted = !quoted;
    } else if (c == rules.separator && !quoted) {
      entries.emplace_back();
    } else {
      entries.back().push_back(c);
    }
  }
  return entries;
}

bool is_existing_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

PathRules windows_path_rules() { return PathRules{';', true, {"claude.exe", "claude.cmd"}}; }
PathRules posix_path_rules() { return PathRules{':', false, {"claude"}}; }

PathRules native_path_rules() {
#ifdef _WIN32
  return windows_path_rules();
#else
  return posix_path_rules();
#endif
}

std::vector<std::filesystem::path> claude_candidates(std::string_view path_list,
                                                     const PathRules& rules) {
  std::vector<std::filesystem::path> candidates;
  for (const std::string& entry : split_path_list(path_list, rules)) {
    if (entry.empty()) continue;
    const std::filesystem::path folder = platform::path_from_utf8(entry);
    if (!folder.is_absolute()) continue;
    for (const std::string& name : rules.program_names) candidates.push_back(folder / name);
  }
  return candidates;
}

std::optional<std::filesystem::path> find_claude() {
  const std::optional<std::string> path_list = platform::env_get("PATH");
  if (!path_list) return std::nullopt;
  std::vector<std::filesystem::path> candidates =
      claude_candidates(*path_list, native_path_rules());
#ifdef _WIN32
  if (auto home = platform::env_get("USERPROFILE")) {
    candidates.push_back(platform::path_from_utf8(*home) / ".local" / "bin" / "claude.exe");
  }
#else
  if (auto home = platform::env_get("HOME")) {
    candidates.push_back(platform::path_from_utf8(*home) / ".local" / "bin" / "claude");
  }
#endif
  for (const auto& candidate : candidates) {
    if (is_existing_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::filesystem::path installed_exe_path() {
#ifdef _WIN32
  return data_dir() / "bin" / "tallyra-mcp.exe";
#else
  return data_dir() / "bin" / "tallyra-mcp";
#endif
}

std::string ok_line(std::string_view text) { return "  [OK] " + std::string(text) + "\n"; }
std::string fail_line(std::string_view text) { return "  [!!] " + std::string(text) + "\n"; }

}  // namespace tallyra::cli
