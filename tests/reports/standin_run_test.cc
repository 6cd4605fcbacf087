// run_builtin_report through the dispatcher on a server whose COM worker talks to the stand-in
// application and its demo company: every report runs, the stand-in report keeps what was
// written into its parameters, and the application's failures reach the caller.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "reports/builtin_reports.h"
#include "reports/report_tools.h"
#include "server/build_registry.h"
#include "server/tool_registry.h"
#include "support/tools/standin_test.h"
#include "tallyr/member_calls.h"

namespace tallyra {
namespace {

using platform::Variant;

class StandinReportTest : public test_support::StandinTest {
 protected:
  StandinReportTest() : StandinTest(module_tools()) {}

  static const ToolRegistry& module_tools() {
    static const auto* registry = new ToolRegistry(build_registry({report_tools()}, false, false));
    return *registry;
  }

  // The answer of run_builtin_report.
  Json call(Json arguments) {
    return StandinTest::call("run_builtin_report", std::move(arguments));
  }
  // Its value; fails the test on an error result.
  Json run(Json arguments) { return value("run_builtin_report", std::move(arguments)); }
};

std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST_F(StandinReportTest, EveryReportRunsAndAnswersExactlyItsKeys) {
  const std::vector<std::string> keys = {"report",    "title",     "date_from", "date_to",
                                         "row_count", "truncated", "rows"};
  for (const BuiltinReport& report : BUILTIN_REPORTS) {
    const Json result =
        run({{"report", std::string(report.key)}, {"date_from", "2000-01-01"}, {"max_rows", 5000}});
    EXPECT_EQ(keys_of(result), keys) << report.key;
    EXPECT_EQ(result["report"], std::string(report.key));
    EXPECT_EQ(result["title"], std::string(report.description));
    EXPECT_EQ(result["truncated"], false) << report.key;
    EXPECT_GT(result["row_count"].get<int>(), 0) << report.key;
    EXPECT_EQ(result["row_count"].get<std::size_t>(), result["rows"].size()) << report.key;
  }
}

// The sum of `column` over the rows, in cents.
long long cents(const Json& rows, const char* column) {
  double sum = 0;
  for (const Json& row : rows) sum += row.value(column, 0.0);
  return std::llround(sum * 100);
}

TEST_F(StandinReportTest, TheLimitCutsRowsButNotTheCount) {
  const Json whole =
      run({{"report", "general_ledger"}, {"date_from", "2000-01-01"}, {"max_rows", 5000}});
  const Json cut =
      run({{"report", "general_ledger"}, {"date_from", "2000-01-01"}, {"max_rows", 0}});
  EXPECT_EQ(cut["rows"].size(), 1u);
  EXPECT_EQ(cut["truncated"], true);
  EXPECT_EQ(cut["row_count"], whole["row_count"]);
  EXPECT_EQ(cut["rows"][0], whole["rows"][0]);
  // The books balance, so the ledger's debits equal its credits.
  EXPECT_EQ(cents(whole["rows"], "DEBIT"), cents(whole["rows"], "CREDIT"));
}

// Each parameter of the stand-in's general ledger as "Name=AsString" after the run.
std::vector<std::string> ledger_params(platform::ComObject& app) {
  std::vector<std::string> out;
  auto reports = get_object(app, "RptObjects");
  auto report = get_object(**reports, "Find", {Variant::bstr_utf8("GL.Ledger.RO")});
  auto params = get_object(**report, "Params");
  const std::int32_t count = *get_i32(**params, "Count");
  for (std::int32_t i = 0; i < count; ++i) {
    auto param = get_object(**params, "Items", {Variant::i4(i)});
    out.push_back(*get_string(**param, "Name") + "=" + *get_string(**param, "AsString"));
  }
  return out;
}

TEST_F(StandinReportTest, TheReportKeepsWhatTheRunWrote) {
  // A filter left from an earlier use of the report is cleared by the run.
  Result<bool> prepared = with_application([](platform::ComObject& app) -> Result<bool> {
    auto reports = get_object(app, "RptObjects");
    auto report = get_object(**reports, "Find", {Variant::bstr_utf8("GL.Ledger.RO")});
    auto params = get_object(**report, "Params");
    auto filter = get_object(**params, "Find", {Variant::bstr_utf8("AccountFilter")});
    if (!filter) return std::move(filter).error();
    if (Status put = put_property(**filter, "AsString", Variant::bstr_utf8("500-000")); !put) {
      return std::move(put).error();
    }
    return true;
  });
  ASSERT_TRUE(prepared.ok()) << prepared.error().text();
  run({{"report", "GENERAL_LEDGER"}, {"date_from", "2024-02-01"}, {"date_to", "2024-02-29"}});
  Result<std::vector<std::string>> params =
      with_application([](platform::ComObject& app) -> Result<std::vector<std::string>> {
        return ledger_params(app);
      });
  ASSERT_TRUE(params.ok());
  EXPECT_EQ(*params, (std::vector<std::string>{
                         "DateFrom=2024-02-01", "DateTo=2024-02-29", "AccountType=G",
                         "AccountFilter=", "JournalFilter=", "AllJournal=True", "ShowLocal=True"}));
}

TEST_F(StandinReportTest, TheApplicationsFailuresReachTheCaller) {
  fail_members("Report.CalculateReport=0x80020009:always");
  const Json refused = call({{"report", "stock_value"}});
  EXPECT_EQ(refused.dump(),
            R"({"content":[{"type":"text","text":"Injected failure"}],"isError":true})");

  // A lost connection: logged in again, the whole run once more.
  fail_members("Report.CalculateReport=0x80010108:once");
  const Json again = run({{"report", "stock_value"}});
  EXPECT_GT(again["row_count"].get<int>(), 0);

  fail_members("RptObjects.Find=0x80010108:always");
  const Json lost = call({{"report", "stock_value"}});
  EXPECT_TRUE(lost["isError"].get<bool>());
}

}  // namespace
}  // namespace tallyra
