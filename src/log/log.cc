#include "log/log.h"

#include <cstdio>

#include "common/mutex.h"

#include "log/log_escape.h"
#include "platform/env.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/private_dir.h"
#include "platform/process.h"

namespace tallyra {
namespace {

constexpr std::uint64_t kRotationLimit = 1'000'000;

// One writer of the log file at a time in this process (the file lock orders processes): it
// guards no variable, but the file itself, its rotation and the order of its lines.
Mutex& log_mutex() {
  static Mutex mutex;
  return mutex;
}

std::string_view level_word(LogLevel level) { return level == LogLevel::kError ? "ERROR" : "INFO"; }

struct DataPlace {
  std::filesystem::path dir;
  bool shared_base = false;  // the base is the temporary folder
};

DataPlace data_place() {
  // Only an absent LOCALAPPDATA counts as not set; an empty one gives the relative "TallyraMCP".
  if (auto base = platform::env_get_path("LOCALAPPDATA")) {
    return {platform::join_path(*base, "TallyraMCP"), false};
  }
  const std::filesystem::path base = platform::default_data_base();
  return {platform::join_path(base, "TallyraMCP"), base == platform::temp_dir()};
}

}  // namespace

std::filesystem::path data_dir() { return data_place().dir; }

std::optional<std::filesystem::path> ready_data_dir() {
  DataPlace place = data_place();
  const bool ready =
      place.shared_base ? platform::make_private_dir(place.dir) : platform::create_dirs(place.dir);
  if (!ready) return std::nullopt;
  return std::move(place.dir);
}

std::filesystem::path log_file_path() { return data_dir() / "server.log"; }

void write_log(LogLevel level, std::string_view message) {
  try {
    MutexLock lock(log_mutex());
    const auto dir = ready_data_dir();
    if (!dir) return;
    const std::filesystem::path file = *dir / "server.log";
    // Held to the end of the call. Rotation comes before the write, so a line never straddles the
    // two files, and only under this lock: two processes that both saw an oversized file would
    // otherwise both rename, the second moving the first one's fresh file over the history. A
    // failed rename leaves the line to the oversized file; the next call tries again.
    const auto between_processes = platform::lock_file(*dir / "server.log.lock");
    if (between_processes) {
      if (auto size = platform::file_size(file); size && *size > kRotationLimit) {
        platform::rename_replace(file, *dir / "server.log.1");
      }
    }
    std::string line = platform::local_time_text();
    line += ' ';
    line += level_word(level);
    line += ' ';
    line += escape_log_text(message);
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
