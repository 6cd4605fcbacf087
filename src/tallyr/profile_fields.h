// The company profile columns that the program reads from SY_PROFILE.
#pragma once

#include <array>
#include <string_view>

namespace tallyra {

// The SY_PROFILE columns company_info returns, in this order; the exported documents' letterhead
// reads the same list.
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

}  // namespace tallyra
