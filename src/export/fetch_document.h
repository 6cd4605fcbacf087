// Reading one record for export on the COM worker thread: the company profile, the record's
// header, lines and applied documents, the party's name and address when the header lacks them,
// and the payment method's description.
#pragma once

#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "export/export_document.h"
#include "platform/com.h"

namespace tallyra {

// Reads the record of type `record_type` (looked up trimmed and upper-cased) and number or code
// `doc_no` with the logged-in application. Never changes the company: the business object is only
// opened, read and closed (cancelled first when the reading failed). Errors are passed up as they
// come, so that a lost connection can be recognised and the whole reading run again.
Result<ExportDocument> fetch_export_document(platform::ComObject& app, std::string_view record_type,
                                             std::string_view doc_no);

// The rows whose KNOCKOFF is exactly the JSON value true, in their order.
std::vector<Json> keep_knocked_off_rows(std::vector<Json> rows);

// "SELECT FIRST 1 COMPANYNAME, REMARK, ... FROM SY_PROFILE".
std::string profile_sql();
// The customer-then-supplier lookup of a party's name and first address by its code.
std::string party_sql(std::string_view code);

}  // namespace tallyra
