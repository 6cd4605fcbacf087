// company_info: the company profile, the database file in use and the application's version.
#pragma once

#include <array>
#include <string_view>

#include "common/result.h"
#include "server/tool_registry.h"
#include "tallyr/app_slot.h"

namespace tallyra {

// The SY_PROFILE columns the tool reads, in this order; the exported documents' letterhead uses
// the same list.
inline constexpr std::array<std::string_view, 22> PROFILE_FIELDS = {
    "COMPANYNAME",  "REMARK",
    "BRN",          "BRN2",
    "GSTNO",        "SALESTAXNO",
    "SERVICETAXNO", "TIN",
    "SIC",          "ADDRESS1",
    "ADDRESS2",     "ADDRESS3",
    "ADDRESS4",     "POSTCODE",
    "CITY",         "STATE",
    "COUNTRY",      "PHONE1",
    "EMAIL",        "URL",
    "BIZNATURE",    "MYINVOIS_STARTDATE"};

// The COM-thread job of company_info: the application's Version as text, after ensure_login, with
// one reconnect after a lost connection.
Result<std::string> app_version_job(AppSlot& slot);

// The tool body: the profile, then the database file, then the version, one job after another.
ToolFuture company_info(const McpServer& server);

ToolRoute company_info_route();

}  // namespace tallyra
