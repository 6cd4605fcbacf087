#include "log/log.h"

#include <cstdio>
#include <mutex>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace tallyra {
namespace {

constexpr std::uint64_t kRotationLimit = 1'000'000;

std::mutex& log_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::string_view level_word(LogLevel level) { return level == LogLevel::kError ? "ERROR" : "INFO"; }

}  // namespace

std::filesystem::path data_dir() {
  // Only an absent LOCALAPPDATA counts as not set; an empty one gives the relative "TallyraMCP".
  auto base = platform::env_get_path("LOCALAPPDATA");
  return platform::join_path(base ? *base : platform::default_data_base(), "TallyraMCP");
}

std::filesystem::path log_file_path() { return data_dir() / "server.log"; }

void write_log(LogLevel level, std::string_view message) {
  try {
    const std::lock_guard<std::mutex> lock(log_mutex());
    const std::filesystem::path dir = data_dir();
    const std::filesystem::path file = dir / "server.log";
    platform::create_dirs(dir);
    // Rotation comes before the write, so a line never straddles the two files. A failed rename
    // leaves the line to the oversized file; the next call tries again.
    if (auto size = platform::file_size(file); size && *size > kRotationLimit) {
      platform::rename_replace(file, dir / "server.log.1");
    }
    std::string line = platform::local_time_text();
    line += ' ';
    line += level_word(level);
    line += ' ';
    line += message;
    line += '\n';
    platform::append_shared(file, line);
  } catch (...) {
    // The log is never a reason to fail.
  }
}

std::string hex_code(std::uint32_t code) {
  char text[16];
  const int size = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(code));
  return std::string(text, static_cast<std::size_t>(size));
}

}  // namespace tallyra
