#include "tools/company_info.h"

#include <string>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/member_calls.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/select.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Company profile (name, registration numbers, address) and the database in use.";

std::string profile_sql() {
  std::string fields;
  for (std::string_view field : PROFILE_FIELDS) {
    if (!fields.empty()) fields += ", ";
    fields += field;
  }
  return "SELECT FIRST 1 " + fields + " FROM SY_PROFILE";
}

}  // namespace

Result<std::string> app_version_job(AppSlot& slot) {
  return with_app(slot, [](platform::ComObject& app) { return get_string(app, "Version"); });
}

ToolFuture company_info(const McpServer& server) {
  std::string profile_query = profile_sql();
  Result<QueryResult> profile =
      co_await run_select(server.com_worker(), std::move(profile_query), 1);
  if (!profile.ok()) co_return error_result(std::move(profile).error());

  std::string database_query = "SELECT MON$DATABASE_NAME AS DATABASE_FILE FROM MON$DATABASE";
  Result<QueryResult> database =
      co_await run_select(server.com_worker(), std::move(database_query), 1);
  if (!database.ok()) co_return error_result(std::move(database).error());

  auto job = [](AppSlot& slot) { return app_version_job(slot); };
  Result<std::string> version = co_await run_on_com_thread(server.com_worker(), std::move(job));
  if (!version.ok()) co_return error_result(std::move(version).error());

  Json database_file = nullptr;
  if (!database->rows.empty()) {
    const Json& row = database->rows.front();
    if (auto it = row.find("DATABASE_FILE"); it != row.end()) database_file = *it;
  }
  Json info = Json::object();
  info["profile"] = profile->rows.empty() ? Json::object() : std::move(profile->rows.front());
  info["database_file"] = std::move(database_file);
  info["tallyra_version"] = std::move(version).value();
  co_return json_result(std::move(info));
}

DeclaredTool company_info_tool() {
  return declare_tool<NoParams>({.name = "company_info",
                                 .description = kDescription,
                                 .annotations = read_only_annotations(),
                                 .permission = Permission::kRead},
                                company_info);
}

}  // namespace tallyra
