/*
 * Finds the command line in Claude Code's description text and compares the program it names with
 * the running one. The checks go in order: existence, then canonical path, then content byte by
 * byte. same_bytes runs only when the paths differ, and a file that cannot be read gives no
 * answer, which match_program takes as a match.
 */
#include "cli/registered_program.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace tallyra::cli {
namespace {

constexpr std::string_view kCommandLabel = "Command: ";

bool same_canonical(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const auto canonical_a = std::filesystem::canonical(a, error);
  if (error) return false;
  const auto canonical_b = std::filesystem::canonical(b, error);
  return !error && canonical_a == canonical_b;
}

// Whether both files hold the same bytes; nothing when either cannot be read.
std::optional<bool> same_bytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const auto size_a = std::filesystem::file_size(a, error);
  if (error) return std::nullopt;
  const auto size_b = std::filesystem::file_size(b, error);
  if (error) return std::nullopt;
  // Different sizes settle the answer without opening either file.
  if (size_a != size_b) return false;
  std::ifstream file_a(a, std::ios::binary);
  std::ifstream file_b(b, std::ios::binary);
  if (!file_a || !file_b) return std::nullopt;
  std::array<char, 64 * 1024> chunk_a{};
  std::array<char, 64 * 1024> chunk_b{};
  while (file_a && file_b) {
    file_a.read(chunk_a.data(), chunk_a.size());
    file_b.read(chunk_b.data(), chunk_b.size());
    // With equal sizes both reads stop together; a 70000-byte file reads 65536 bytes, then 4464.
    if (file_a.gcount() != file_b.gcount()) return false;
    if (!std::equal(chunk_a.begin(), chunk_a.begin() + file_a.gcount(), chunk_b.begin())) {
      return false;
    }
  }
  // Reaching the end sets fail but not bad, so only a real read error gives no answer.
  if (file_a.bad() || file_b.bad()) return std::nullopt;
  return true;
}

}  // namespace

std::optional<std::string> registered_command(std::string_view description) {
  while (!description.empty()) {
    const std::size_t end = description.find('\n');
    std::string_view line = description.substr(0, end);
    // An npos end means this was the last line, and the loop then stops after it.
    description = end == std::string_view::npos ? std::string_view() : description.substr(end + 1);
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    if (!line.starts_with(kCommandLabel)) continue;
    line.remove_prefix(kCommandLabel.size());
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Given "  Command: /x/y\r", this returns "/x/y".
    return std::string(line);
  }
  return std::nullopt;
}

ProgramMatch match_program(const std::filesystem::path& registered,
                           const std::optional<std::filesystem::path>& running) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(registered, error)) return ProgramMatch::kMissing;
  if (!running || same_canonical(registered, *running)) return ProgramMatch::kSame;
  const std::optional<bool> same = same_bytes(registered, *running);
  // value_or(true) lets an unreadable file pass as this program.
  return same.value_or(true) ? ProgramMatch::kSame : ProgramMatch::kOther;
}

}  // namespace tallyra::cli
