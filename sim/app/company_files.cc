/*
 * Picks the company file from TALLYRA_SIM_DB or the demo path, and opens a file, creating the demo
 * company first when seed_demo is set.
 */
#include "sim/app/company_files.h"

#include "platform/env.h"

namespace tallyra::sim {

CompanyFile default_company_file() {
  auto path = platform::env_get_path("TALLYRA_SIM_DB");
  // An unset or empty variable falls back to the demo path with seeding on; a named file is never
  // seeded.
  if (path && !path->empty()) return CompanyFile{std::move(*path), false};
  return CompanyFile{demo_database_path(), true};
}

OpenedDatabase open_company_file(const CompanyFile& file) {
  if (file.seed_demo) {
    // When seeding fails, its error returns and the file is not opened.
    if (Status seeded = ensure_demo_company(file.path); !seeded) return std::move(seeded).error();
  }
  return open_database(file.path);
}

}  // namespace tallyra::sim
