#include "tools/read_tools.h"

#include "tools/company_info.h"
#include "tools/run_query.h"

namespace tallyra {

ToolRegistry read_tools_router() {
  ToolRegistry registry;
  registry.add_route(company_info_route());
  registry.add_route(run_query_route());
  return registry;
}

}  // namespace tallyra
