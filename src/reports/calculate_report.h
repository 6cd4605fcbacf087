// The COM side of run_builtin_report: give the report's parameters their values, have the
// application calculate it, and read its first dataset.
#pragma once

#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"
#include "reports/builtin_reports.h"
#include "reports/report_request.h"

namespace tallyra {

// Writes every text, boolean and date parameter of the report's `Params`, by DataType:
// - 1: AsString, the catalogue's value for that name (exact), else "" (filters are cleared);
// - 5: AsBoolean, true for a name that begins with "All" or that the catalogue lists, else false;
// - 6, 9, 11: Value, the day number (VT_R8) of date_from for a name ending in "From", else of
//   date_to.
// Parameters of every other DataType keep their values.
Status write_report_params(platform::ComObject& report, const BuiltinReport& entry, double day_from,
                           double day_to);

// {"report","title","date_from","date_to","row_count","truncated","rows"} and nothing else:
// RecordCount before any row is read, then at most max_rows rows. No sums are added: a report's
// columns may hold amounts in several currencies, quantities in several units, unit prices or
// running balances, which no total of ours could add up honestly.
Result<Json> calculate_builtin_report(platform::ComObject& app, const ReportRequest& request);

}  // namespace tallyra
