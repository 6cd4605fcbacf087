/*
 * Holds the fixed table of built-in reports: for each object name, a static list of parameter
 * definitions and the function that builds that report's SQL. find_report_definition scans the
 * table and returns a pointer into a function-local static array, so the pointer stays valid for
 * the life of the program and can serve as a map key. party_accounts_sql supplies the
 * party-to-control-account mapping that the ledger SQL joins on.
 */
#include "sim/app/report_definitions.h"

#include <array>

namespace tallyra::sim {
namespace {

// Parameter kinds by DataType.
constexpr std::int32_t kText = 1;
// report_params.cc stores kinds 6, 9, 10 and 11 as VT_DATE values, kind 7 as a double, kind 5 as a
// boolean and kind 1 as text.
constexpr std::int32_t kFlag = 5;
constexpr std::int32_t kDateDouble = 6;
constexpr std::int32_t kNumber = 7;
constexpr std::int32_t kDate = 9;
constexpr std::int32_t kTime = 10;
constexpr std::int32_t kDateTime = 11;

// The order of entries here is the order Params.Items(i) exposes, so the trial balance's DateFrom
// is Items(0).
constexpr std::array<ReportParamDef, 6> kTrialBalance{{{"DateFrom", kDate},
                                                       {"DateTo", kDate},
                                                       {"LedgerType", kText},
                                                       {"ProjectFilter", kText},
                                                       {"AllProject", kFlag},
                                                       {"ShowZeroBalance", kFlag}}};

// The general ledger is the only report whose date range uses kind 6 rather than 9 or 11.
constexpr std::array<ReportParamDef, 7> kGeneralLedger{{{"DateFrom", kDateDouble},
                                                        {"DateTo", kDateDouble},
                                                        {"AccountType", kText},
                                                        {"AccountFilter", kText},
                                                        {"JournalFilter", kText},
                                                        {"AllJournal", kFlag},
                                                        {"ShowLocal", kFlag}}};

constexpr std::array<ReportParamDef, 5> kCustomerBalance{{{"DateFrom", kDate},
                                                          {"DateTo", kDate},
                                                          {"AreaFilter", kText},
                                                          {"AgentFilter", kText},
                                                          {"AllCustomer", kFlag}}};

// There is no AgentFilter here; party_balance_sql reads AgentFilter only when customers is true.
constexpr std::array<ReportParamDef, 4> kSupplierBalance{
    {{"DateFrom", kDate}, {"DateTo", kDate}, {"AreaFilter", kText}, {"AllSupplier", kFlag}}};

// Names are matched exactly by Params.Find, so "allowCancelled" must be written with its lowercase
// first letter.
constexpr std::array<ReportParamDef, 6> kOutstandingSo{{{"DateFrom", kDate},
                                                        {"DateTo", kDate},
                                                        {"CustomerFilter", kText},
                                                        {"PrintOutstandingItem", kFlag},
                                                        {"AllCustomer", kFlag},
                                                        {"allowCancelled", kFlag}}};

constexpr std::array<ReportParamDef, 6> kOutstandingPo{{{"DateFrom", kDate},
                                                        {"DateTo", kDate},
                                                        {"SupplierFilter", kText},
                                                        {"PrintOutstandingItem", kFlag},
                                                        {"AllSupplier", kFlag},
                                                        {"allowCancelled", kFlag}}};

// Decimals is the only parameter here with a starting value, given by the third field.
constexpr std::array<ReportParamDef, 6> kDocumentAnalysis{{{"DateFrom", kDateTime},
                                                           {"DateTo", kDateTime},
                                                           {"DocumentType", kText},
                                                           {"AgentFilter", kText},
                                                           {"AllAgent", kFlag},
                                                           {"Decimals", kNumber, 2}}};

constexpr std::array<ReportParamDef, 3> kStockValue{
    {{"DateTo", kDate}, {"GroupFilter", kText}, {"AllGroup", kFlag}}};

// This report's date parameter is FromDate, not DateFrom, and it is the name
// customer_due_documents_sql reads.
constexpr std::array<ReportParamDef, 5> kDueDocuments{{{"FromDate", kDateTime},
                                                       {"CustomerFilter", kText},
                                                       {"AllCustomer", kFlag},
                                                       {"OverdueOnly", kFlag},
                                                       {"PrintTime", kTime, 0.75}}};

// A function-local static is built once, on the first call, and C++ makes that initialisation
// thread-safe. The lambdas fix the customers or sales flag, so one SQL builder serves two reports
// each.
const std::array<ReportDef, 9>& definitions() {
  static const std::array<ReportDef, 9> reports{{
      {"GL.TrialBalance.RO", kTrialBalance, trial_balance_sql},
      {"GL.Ledger.RO", kGeneralLedger, general_ledger_sql},
      {"Customer.Balance.RO", kCustomerBalance,
       [](const ReportValues& v) { return party_balance_sql(v, true); }},
      {"Supplier.Balance.RO", kSupplierBalance,
       [](const ReportValues& v) { return party_balance_sql(v, false); }},
      {"Sales.OutstandingSO.RO", kOutstandingSo,
       [](const ReportValues& v) { return outstanding_orders_sql(v, true); }},
      {"Purchase.OutstandingPO.RO", kOutstandingPo,
       [](const ReportValues& v) { return outstanding_orders_sql(v, false); }},
      {"Sales.DocumentAnalysis.RO", kDocumentAnalysis, sales_document_analysis_sql},
      {"GL.StockValue.RO", kStockValue, stock_value_sql},
      {"Customer.DueDocument.RO", kDueDocuments, customer_due_documents_sql},
  }};
  return reports;
}

}  // namespace

// The search is linear and the comparison is exact, case included, so "gl.trialbalance.ro" gives
// null. The returned address points into the static array.
const ReportDef* find_report_definition(std::string_view object_name) {
  for (const ReportDef& report : definitions()) {
    if (report.object_name == object_name) return &report;
  }
  return nullptr;
}

// NULLIF turns an empty CONTROLACCOUNT into NULL and COALESCE then substitutes the default:
// '300-000' for a customer and '400-000' for a supplier. UNION ALL keeps duplicates, so a code
// present in both tables yields two rows, one with SIDE 'S' and one with SIDE 'C'.
std::string party_accounts_sql() {
  return "SELECT CODE, COALESCE(NULLIF(CONTROLACCOUNT, ''), '300-000') AS CONTROLACCOUNT, "
         "COMPANYNAME AS NAME, 'S' AS SIDE FROM AR_CUSTOMER UNION ALL SELECT CODE, "
         "COALESCE(NULLIF(CONTROLACCOUNT, ''), '400-000'), COMPANYNAME, 'C' FROM AP_SUPPLIER";
}

}  // namespace tallyra::sim
