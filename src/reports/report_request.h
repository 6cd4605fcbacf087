// A checked run_builtin_report request, and the checks that make one from the arguments.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "reports/builtin_reports.h"
#include "reports/report_params.h"

namespace tallyra {

struct ReportRequest {
  const BuiltinReport* report = nullptr;
  std::uint32_t max_rows = 500;  // 1 to 5000
  std::string date_from;         // YYYY-MM-DD, not later than date_to
  std::string date_to;
  double day_from = 0;  // the two dates as OLE automation day numbers
  double day_to = 0;
};

// The request, or the message of the first check that fails, in this order: the report key
// (trimmed, lower-cased), date_from (blank: 1 January of this year), date_to (blank: today), the
// two dates in order. max_rows 0 counts as 1, above 5000 as 5000.
std::variant<ReportRequest, std::string> check_report_request(const ReportParams& params);

}  // namespace tallyra
