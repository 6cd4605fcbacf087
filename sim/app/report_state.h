// What a report object of the application keeps between calls: the values of its parameters
// (kept from one run to the next, as the application's report objects keep them) and the dataset
// of its last calculation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com.h"
#include "sim/app/report_definitions.h"

namespace tallyra::sim {

struct ReportParamState {
  const ReportParamDef* def;
  platform::Variant value;  // VT_BSTR, VT_BOOL, VT_DATE (dates and times) or VT_R8
};

struct ReportState {
  const ReportDef* def;
  std::vector<ReportParamState> params;
  platform::ComRef dataset;  // null until CalculateReport succeeds
};

// A report's parameters at their starting values: texts empty, booleans false, dates 1899-12-30,
// numbers and times as the definition gives them.
ReportState new_report_state(const ReportDef& def);

// The values of the parameters as the report's SQL reads them.
class ReportStateValues final : public ReportValues {
 public:
  explicit ReportStateValues(const ReportState& state) : state_(state) {}
  std::string text(std::string_view name) const override;
  bool flag(std::string_view name) const override;
  std::string date(std::string_view name) const override;

 private:
  const platform::Variant* find(std::string_view name) const;
  const ReportState& state_;
};

}  // namespace tallyra::sim
