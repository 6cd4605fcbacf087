// The report catalogue, the key lookup and list_builtin_reports, byte for byte (the two tool
// records are in the golden tools/list files of tests/main/golden/).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reports/builtin_reports.h"
#include "reports/report_tools.h"

namespace tallyra {
namespace {

// The fields joined by "|", text parameters as "name=value;" and boolean parameters as "name;"; a
// report with neither ends in "||", as customer_balance does.
std::string entry_text(const BuiltinReport& report) {
  std::string text = std::string(report.key) + "|" + std::string(report.report_object) + "|" +
                     std::string(report.description) + "|";
  for (const auto& [name, value] : report.text_params) {
    text += std::string(name) + "=" + std::string(value) + ";";
  }
  text += "|";
  for (const auto name : report.bool_params) text += std::string(name) + ";";
  return text;
}

// Pins both the order and every field of BUILTIN_REPORTS; trial_balance and debtors_ledger_balance
// share one report object and differ only in LedgerType.
TEST(BuiltinReportsTest, TheTenReportsInOrder) {
  std::vector<std::string> entries;
  for (const BuiltinReport& report : BUILTIN_REPORTS) entries.push_back(entry_text(report));
  EXPECT_EQ(entries,
            (std::vector<std::string>{
                "trial_balance|GL.TrialBalance.RO|Trial balance (brought forward, month and year "
                "to date)|LedgerType=G;|",
                "debtors_ledger_balance|GL.TrialBalance.RO|Trial balance of the debtors "
                "(customer) ledger|LedgerType=S;|",
                "general_ledger|GL.Ledger.RO|General ledger: every account's "
                "transactions|AccountType=G;|ShowLocal;",
                "customer_balance|Customer.Balance.RO|Customer balances||",
                "supplier_balance|Supplier.Balance.RO|Supplier balances||",
                "outstanding_sales_orders|Sales.OutstandingSO.RO|Sales orders not yet "
                "delivered||PrintOutstandingItem;",
                "outstanding_purchase_orders|Purchase.OutstandingPO.RO|Purchase orders not yet "
                "received||PrintOutstandingItem;",
                "sales_document_analysis|Sales.DocumentAnalysis.RO|Sales document analysis||",
                "stock_value|GL.StockValue.RO|Stock value for the accounts||",
                "customer_due_documents|Customer.DueDocument.RO|Customer documents falling due||",
            }));
}

TEST(BuiltinReportsTest, KeysAreTrimmedAndLowerCased) {
  const struct {
    const char* text;
    const char* key;  // nullptr: no report
  } cases[] = {
      {"trial_balance", "trial_balance"},
      {" Customer_Balance\t", "customer_balance"},
      {"\u00A0STOCK_VALUE\u3000", "stock_value"},
      {"stoc\u212A_value", "stock_value"},  // the Kelvin sign's lower case is k
      {"trial balance", nullptr},
      {"", nullptr},
      {"trial_balance.", nullptr},
      {"TRIAL_BALANCE\u0130", nullptr},
  };
  for (const auto& c : cases) {
    // Either an entry of BUILTIN_REPORTS or nullptr; the key is compared by value, not by pointer.
    const BuiltinReport* found = find_builtin_report(c.text);
    if (c.key == nullptr) {
      EXPECT_EQ(found, nullptr) << c.text;
    } else {
      ASSERT_NE(found, nullptr) << c.text;
      EXPECT_EQ(found->key, c.key);
    }
  }
}

// One object per report in catalogue order, with only the keys report and shows, the latter
// holding the description.
TEST(ListBuiltinReportsTest, OneObjectPerReportWithReportAndShows) {
  EXPECT_EQ(
      builtin_report_list().dump(),
      R"j([{"report":"trial_balance","shows":"Trial balance (brought forward, month and year to )j"
      R"j(date)"},{"report":"debtors_ledger_balance","shows":"Trial balance of the debtors )j"
      R"j((customer) ledger"},{"report":"general_ledger","shows":"General ledger: every )j"
      R"j(account's transactions"},{"report":"customer_balance","shows":"Customer balances"},)j"
      R"j({"report":"supplier_balance","shows":"Supplier balances"},{"report":)j"
      R"j("outstanding_sales_orders","shows":"Sales orders not yet delivered"},{"report":)j"
      R"j("outstanding_purchase_orders","shows":"Purchase orders not yet received"},{"report":)j"
      R"j("sales_document_analysis","shows":"Sales document analysis"},{"report":"stock_value",)j"
      R"j("shows":"Stock value for the accounts"},{"report":"customer_due_documents","shows":)j"
      R"j("Customer documents falling due"}])j");
}

}  // namespace
}  // namespace tallyra
