// Where the demo company lives: beside the program's log, in its data folder.
#include "platform/env.h"
#include "platform/paths.h"
#include "sim/db/database.h"

namespace tallyra::sim {

std::filesystem::path demo_database_path() {
  // The program's data folder (LOCALAPPDATA, or the platform's default, with TallyraMCP).
  auto base = platform::env_get_path("LOCALAPPDATA");
  const std::filesystem::path data =
      platform::join_path(base ? *base : platform::default_data_base(), "TallyraMCP");
  return data / "Sim" / "demo.fdb";
}

}  // namespace tallyra::sim
