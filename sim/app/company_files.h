// Where the stand-in finds its company databases on this machine.
#pragma once

#include "sim/app/company.h"

namespace tallyra::sim {

// The company used until Login names another: the file TALLYRA_SIM_DB names (for example a large
// benchmark company), else the demo company, created and seeded on first use.
CompanyFile default_company_file();

// Attaches a company file with the embedded database, seeding the demo company first when asked.
OpenedDatabase open_company_file(const CompanyFile& file);

}  // namespace tallyra::sim
