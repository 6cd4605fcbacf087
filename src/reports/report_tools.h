// The report tools: list_builtin_reports (from the catalogue alone, without the application) and
// run_builtin_report (one report calculated by the application over a date range).
#pragma once

#include "common/json.h"
#include "server/tool_declaration.h"

namespace tallyra {

// [{"report","shows"}] for every catalogue entry, in catalogue order.
Json builtin_report_list();

DeclaredTool list_builtin_reports_tool();
DeclaredTool run_builtin_report_tool();

// Both report tools, which only read.
ToolList report_tools();

}  // namespace tallyra
