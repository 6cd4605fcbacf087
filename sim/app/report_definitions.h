// The application's built-in reports as the stand-in computes them: each report's parameters
// (name, DataType, starting value) and the SELECT that calculates it over the company database,
// from the values its parameters hold. Every figure comes from the same tables that the read tools
// query, so a report never disagrees with the books.
//
// Parameter kinds: 1 text, 5 boolean, 6, 9 and 11 dates (day numbers), 7 a number and 10 a time
// of day; a report reads only the parameters it names. Texts enter the SQL quoted.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/com.h"

namespace tallyra::sim {

struct ReportParamDef {
  std::string_view name;
  std::int32_t data_type;
  double start = 0;  // the starting value of a number or time parameter
};

// The values a report's parameters hold when it is calculated.
class ReportValues {
 public:
  virtual ~ReportValues() = default;
  virtual std::string text(std::string_view name) const = 0;  // "" when unset
  virtual bool flag(std::string_view name) const = 0;
  // A date parameter as a SQL DATE expression.
  virtual std::string date(std::string_view name) const = 0;
};

struct ReportDef {
  std::string_view object_name;  // the name RptObjects.Find takes
  std::span<const ReportParamDef> params;
  // The SELECT of the report's one dataset, or the application's refusal of the values.
  std::function<Result<std::string>(const ReportValues&)> sql;
};

// The report of that object name (compared exactly, case included), or null.
const ReportDef* find_report_definition(std::string_view object_name);

// The SQL of each family of reports (report_sql_*.cc).
Result<std::string> trial_balance_sql(const ReportValues& values);
Result<std::string> general_ledger_sql(const ReportValues& values);
Result<std::string> party_balance_sql(const ReportValues& values, bool customers);
Result<std::string> customer_due_documents_sql(const ReportValues& values);
Result<std::string> outstanding_orders_sql(const ReportValues& values, bool sales);
Result<std::string> sales_document_analysis_sql(const ReportValues& values);
Result<std::string> stock_value_sql(const ReportValues& values);

// Each party code of GL_TRANS with the control account it rolls up into: CODE, CONTROLACCOUNT,
// NAME, SIDE ('S' customer, 'C' supplier).
std::string party_accounts_sql();

}  // namespace tallyra::sim
