// run_builtin_report through the dispatcher on a server whose COM worker talks to the stand-in
// application and its demo company: every report runs, the stand-in report keeps what was
// written into its parameters, and the application's failures reach the caller.
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "reports/builtin_reports.h"
#include "reports/report_tools.h"
#include "server/build_registry.h"
#include "server/dispatch.h"
#include "server/mcp_server.h"
#include "sim/app/register.h"
#include "sim/app/test_switches.h"
#include "support/data_folder_environment.h"
#include "support/scoped_env.h"
#include "tallyr/com_worker.h"
#include "tallyr/member_calls.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/with_app.h"

namespace tallyra {
namespace {

using platform::Variant;

class StandinReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool prepared = [] {
      test_support::hold_data_folder_until_tests_end();
      sim::register_standin_application();
      return true;
    }();
    (void)prepared;
  }

  StandinReportTest() : fail_("TALLYRA_SIM_FAIL") {
    fail_.unset();
    sim::reset_test_switch_counts();
  }
  ~StandinReportTest() override { sim::reset_test_switch_counts(); }

  void fail(const std::string& rules) {
    fail_.set(rules);
    sim::reset_test_switch_counts();
  }

  Json call(Json arguments) {
    Json params = {{"name", "run_builtin_report"}, {"arguments", std::move(arguments)}};
    auto future = asio::co_spawn(pool(), handle_tool_call(server(), server().registry(), params),
                                 asio::use_future);
    return std::get<Json>(future.get());
  }

  Json run(Json arguments) {
    const Json answer = call(std::move(arguments));
    EXPECT_FALSE(answer["isError"].get<bool>()) << answer.dump();
    return Json::parse(answer["content"][0]["text"].get<std::string>());
  }

  // Runs `work` with the logged-in application on the server's COM worker, between the tools'
  // jobs.
  template <typename Work>
  auto on_com_thread(Work work) {
    auto job = [work = std::move(work)](AppSlot& slot) mutable { return with_app(slot, work); };
    using R = std::invoke_result_t<decltype(job)&, AppSlot&>;
    auto reply = std::make_shared<std::promise<R>>();
    run_on_com_thread(server().com_worker(), std::move(job),
                      [reply](R result) { reply->set_value(std::move(result)); });
    return reply->get_future().get();
  }

  static asio::thread_pool& pool() {
    static auto* instance = new asio::thread_pool(2);
    return *instance;
  }
  static McpServer& server() {
    static auto* instance =
        new McpServer(spawn_com_worker(), build_registry({report_tools()}, true, true));
    return *instance;
  }

 private:
  test_support::ScopedEnv fail_;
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
  Result<bool> prepared = on_com_thread([](platform::ComObject& app) -> Result<bool> {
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
      on_com_thread([](platform::ComObject& app) -> Result<std::vector<std::string>> {
        return ledger_params(app);
      });
  ASSERT_TRUE(params.ok());
  EXPECT_EQ(*params, (std::vector<std::string>{
                         "DateFrom=2024-02-01", "DateTo=2024-02-29", "AccountType=G",
                         "AccountFilter=", "JournalFilter=", "AllJournal=True", "ShowLocal=True"}));
}

TEST_F(StandinReportTest, TheApplicationsFailuresReachTheCaller) {
  fail("Report.CalculateReport=0x80020009:always");
  const Json refused = call({{"report", "stock_value"}});
  EXPECT_EQ(refused.dump(),
            R"({"content":[{"type":"text","text":"Injected failure"}],"isError":true})");

  // A lost connection: logged in again, the whole run once more.
  fail("Report.CalculateReport=0x80010108:once");
  const Json again = run({{"report", "stock_value"}});
  EXPECT_GT(again["row_count"].get<int>(), 0);

  fail("RptObjects.Find=0x80010108:always");
  const Json lost = call({{"report", "stock_value"}});
  EXPECT_TRUE(lost["isError"].get<bool>());
}

}  // namespace
}  // namespace tallyra
