// The arguments of run_builtin_report.
#pragma once

#include <cstdint>
#include <string>

#include "params/params.h"

namespace tallyra {

struct ReportParams {
  std::string report;
  std::string date_from;
  std::string date_to;
  std::uint64_t max_rows = 500;
};

inline auto declare(params::Type<ReportParams>) {
  using P = ReportParams;
  auto declared = params::record<P>(
      "ReportParams",
      params::required("report", &P::report)
          .describe("Report key from list_builtin_reports, e.g. trial_balance, customer_balance, "
                    "outstanding_sales_orders."),
      params::with_default("date_from", &P::date_from)
          .describe("YYYY-MM-DD; defaults to the first day of this year."),
      params::with_default("date_to", &P::date_to).describe("YYYY-MM-DD; defaults to today."),
      params::with_default("max_rows", &P::max_rows));
  declared.titled = true;
  // The tool checks the period after the report's name, so that an unknown report is named
  // first, whatever the dates say.
  declared.tool_checks_period = true;
  return declared;
}

}  // namespace tallyra
