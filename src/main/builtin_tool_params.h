// The parameter types of the tools whose records the server assembly declares itself: export_pdf
// and run_builtin_report.
#pragma once

#include <cstdint>
#include <string>

#include "params/params.h"

namespace tallyra {

struct ExportParams {
  std::string record_type;
  std::string doc_no;
  bool open = true;
};

struct ReportParams {
  std::string report;
  std::string date_from;
  std::string date_to;
  std::uint64_t max_rows = 500;
};

inline auto declare(params::Type<ExportParams>) {
  using P = ExportParams;
  return params::record<P>(
      "ExportParams",
      params::required("record_type", &P::record_type)
          .describe("Record type of a document, e.g. SL_IV, SL_QT, SL_DO, AR_PM, PH_PO."),
      params::required("doc_no", &P::doc_no).describe("Document number, e.g. IV-00012."),
      params::with_default("open", &P::open)
          .describe("Open the file after saving (default true)."));
}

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
