// The report tools: list_builtin_reports (from the catalogue alone, without the application) and
// run_builtin_report (one report calculated by the application over a date range).
#pragma once

#include "common/json.h"
#include "server/tool_registry.h"

namespace tallyra {

// [{"report","shows"}] for every catalogue entry, in catalogue order.
Json builtin_report_list();

ToolRoute list_builtin_reports_route();
ToolRoute run_builtin_report_route();

// Both report tools; the server registers them whatever the permissions.
ToolRegistry reports_router();

}  // namespace tallyra
