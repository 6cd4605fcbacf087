// company_info: the company profile, the database file in use and the application's version.
#pragma once

#include "common/result.h"
#include "server/tool_declaration.h"
#include "tallyr/app_slot.h"
#include "tallyr/profile_fields.h"

namespace tallyra {

// The COM-thread job of company_info: the application's Version as text, after ensure_login, with
// one reconnect after a lost connection.
Result<std::string> app_version_job(AppSlot& slot);

// The tool body: the profile, then the database file, then the version, one job after another.
ToolFuture company_info(const McpServer& server);

DeclaredTool company_info_tool();

}  // namespace tallyra
