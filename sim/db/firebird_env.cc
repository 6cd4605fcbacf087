#include "sim/db/firebird_env.h"

#include <firebird/Interface.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace tallyra::sim {
namespace {

// Every process that opens our company files must run the engine in the same mode with the same
// lock folder: SuperClassic lets several processes share one file through the lock manager, where
// the default (Super) opens the file exclusively. Only the embedded engine is offered, so that a
// missing file is reported as such and not as a failed network connection.
constexpr std::string_view kConfig =
    "# Written by the Tallyra stand-in: embedded engine, files shared between processes.\n"
    "ServerMode = SuperClassic\n"
    "Providers = Engine12\n";

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the configuration folder's firebird.conf unless it already holds kConfig. The text goes
// to a file of its own name first and is renamed into place, so that processes starting
// together never read half a file.
void write_config(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / "firebird.conf";
  if (read_file(file) == kConfig) return;
  std::random_device random;
  const std::filesystem::path temp = dir / ("firebird.conf." + std::to_string(random()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << kConfig;
  }
  platform::rename_replace(temp, file);
}

void prepare_environment() {
  const std::filesystem::path temp = platform::temp_dir();
  if (!platform::env_get("FIREBIRD_LOCK")) {
    const std::filesystem::path lock = platform::join_path(temp, "tallyra-fb-lock");
    platform::create_dirs(lock);
    platform::env_set("FIREBIRD_LOCK", lock.string());
  }
  if (!platform::env_get("FIREBIRD")) {
    const std::filesystem::path conf = platform::join_path(temp, "tallyra-fb-conf");
    platform::create_dirs(conf);
    write_config(conf);
    platform::env_set("FIREBIRD", conf.string());
  }
}

}  // namespace

Firebird::IMaster* firebird_master() {
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      prepare_environment();
    } catch (...) {
      // The engine still runs with its own defaults; only sharing between processes is lost.
    }
  });
  return Firebird::fb_get_master_interface();
}

}  // namespace tallyra::sim
