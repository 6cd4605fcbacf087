/*
 * Turns run_builtin_report's raw arguments into a ReportRequest, or returns the message of the
 * first check that fails.
 */
#include "reports/report_request.h"

#include <algorithm>
#include <utility>

#include "params/date_text.h"
#include "tallyr/dates.h"

namespace tallyra {

std::variant<ReportRequest, std::string> check_report_request(const ReportParams& params) {
  ReportRequest request;
  // The key is checked first, so an unknown report is named even when the dates are also wrong.
  request.report = find_builtin_report(params.report);
  if (request.report == nullptr) {
    return "Unknown report " + params.report +
           ". Use list_builtin_reports to see the available reports.";
  }
  Result<std::optional<std::string>> from = parse_optional_date(params.date_from, "date_from");
  if (!from) return from.error().text();
  Result<std::optional<std::string>> to = parse_optional_date(params.date_to, "date_to");
  if (!to) return to.error().text();
  // One reading of the clock for both defaults, so that they never straddle a midnight.
  const std::string today = today_text();
  // A blank start date takes the first four characters of today's text, the year, followed by
  // -01-01.
  request.date_from = from->has_value() ? std::move(**from) : today.substr(0, 4) + "-01-01";
  request.date_to = to->has_value() ? std::move(**to) : today;
  // YYYY-MM-DD texts compare as their dates.
  if (request.date_from > request.date_to) return std::string(params::kPeriodBackwards);
  request.day_from = ole_day_number(request.date_from).value_or(0);
  request.day_to = ole_day_number(request.date_to).value_or(0);
  // The value is clamped as a 64-bit number before narrowing, so a huge argument becomes 5000
  // instead of wrapping.
  request.max_rows =
      static_cast<std::uint32_t>(std::clamp<std::uint64_t>(params.max_rows, 1, 5000));
  return request;
}

}  // namespace tallyra
