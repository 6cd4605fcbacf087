// The parameter type of run_builtin_report, whose record the server assembly declares itself.
#pragma once

#include <cstdint>
#include <string>

#include "params/params.h"

namespace tallyra {

// The arguments of run_builtin_report, filled by the parameter record declared below.
struct ReportParams {
  std::string report;
  std::string date_from;
  std::string date_to;
  std::uint64_t max_rows = 500;
};

// Only report is declared required. date_from, date_to and max_rows are declared with_default, and
// each name maps onto the member of the same name.
inline auto declare(params::Type<ReportParams>) {
  using P = ReportParams;
  return params::record<P>(
      "ReportParams",
      params::required("report", &P::report)
          .describe("Report key from list_builtin_reports, e.g. trial_balance, customer_balance, "
                    "outstanding_sales_orders."),
      params::with_default("date_from", &P::date_from)
          .describe("YYYY-MM-DD; defaults to the first day of this year."),
      params::with_default("date_to", &P::date_to).describe("YYYY-MM-DD; defaults to today."),
      params::with_default("max_rows", &P::max_rows));
}

}  // namespace tallyra
