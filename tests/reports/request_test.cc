// run_builtin_report's checks before the COM worker, and list_builtin_reports, on a server whose
// COM worker is gone: whatever reaches the worker answers "Internal error: Tallyra worker
// stopped.", so every other answer here was given without the application.
#include <string>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include "reports/report_request.h"
#include "reports/report_tools.h"
#include "server/build_registry.h"
#include "server/dispatch.h"
#include "server/mcp_server.h"
#include "tallyr/dates.h"

namespace tallyra {
namespace {

// The answer any call that reaches the COM worker gets from this server, so a case that expects it
// proves the request passed every earlier check.
constexpr const char* kWorkerGone = "Internal error: Tallyra worker stopped.";

class ReportRequestTest : public ::testing::Test {
 protected:
  // Only the report tools are registered, and today is fixed so the default dates are known.
  ReportRequestTest() : server_(ComWorker{}, build_registry({report_tools()}, true, true)) {
    set_today_for_tests([] { return std::string("2026-03-15"); });
  }
  // Puts the real clock back for the tests that run after this one.
  ~ReportRequestTest() override { set_today_for_tests(nullptr); }

  // {"error": message} for a JSON-RPC error, else the text and isError of the result.
  std::string answer(const std::string& params_json) {
    asio::io_context io;
    auto future =
        asio::co_spawn(io, handle_tool_call(server_, server_.registry(), Json::parse(params_json)),
                       asio::use_future);
    io.run();
    mcp::Outcome outcome = future.get();
    if (auto* error = std::get_if<mcp::RpcError>(&outcome)) {
      return std::to_string(error->code) + " " + error->message;
    }
    const Json& result = std::get<Json>(outcome);
    return std::string(result["isError"].get<bool>() ? "error: " : "ok: ") +
           result["content"][0]["text"].get<std::string>();
  }

  std::string run(const std::string& arguments) {
    return answer(R"({"name":"run_builtin_report","arguments":)" + arguments + "}");
  }

  McpServer server_;
};

// The report is checked first, so an unknown report wins over bad dates and its echo keeps the
// caller's spaces; then date_from's format, then date_to's, then their order. A missing date_to is
// today and a missing date_from is the first day of today's year, so a late date_from or an early
// date_to alone can fail the order check; a blank date_from counts as missing. An unknown field is
// refused before any of this.
TEST_F(ReportRequestTest, ChecksAnswerInOrderAndNeverReachTheWorker) {
  const std::string worker = std::string("error: ") + kWorkerGone;
  const struct {
    const char* arguments;
    std::string answer;
  } cases[] = {
      {R"({"report":"trial balance"})",
       "error: Unknown report trial balance. Use list_builtin_reports to see the available "
       "reports."},
      {R"({"report":""})",
       "error: Unknown report . Use list_builtin_reports to see the available reports."},
      {R"({"report":" Nope ","date_from":"bad"})",
       "error: Unknown report  Nope . Use list_builtin_reports to see the available reports."},
      {R"({"report":"Nope","date_from":"2024-05-02","date_to":"2024-05-01"})",
       "error: Unknown report Nope. Use list_builtin_reports to see the available reports."},
      {R"({"report":"trial_balance","date_from":"2024-02-30","date_to":"bad"})",
       "error: date_from must be a date in YYYY-MM-DD format"},
      {R"({"report":"trial_balance","date_to":"2024-13-01"})",
       "error: date_to must be a date in YYYY-MM-DD format"},
      {R"({"report":"trial_balance","date_from":"2026-03-16"})",
       "error: date_from is after date_to"},
      {R"({"report":"trial_balance","date_to":"2025-12-31"})",
       "error: date_from is after date_to"},
      {R"({"report":"trial_balance","date_from":"2024-05-02","date_to":"2024-05-01"})",
       "error: date_from is after date_to"},
      // Requests that pass every check go to the worker.
      {R"({"report":" Customer_Balance "})", worker},
      {R"({"report":"trial_balance","date_from":"2024-05-01","date_to":"2024-05-01"})", worker},
      {R"({"report":"trial_balance","date_from":"   "})", worker},
      {R"({"report":"trial_balance","extra":[1]})",
       "error: failed to deserialize parameters: unknown field `extra`, expected one of `report`, "
       "`date_from`, `date_to`, `max_rows`"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.arguments), c.answer) << c.arguments;
}

// Deserialisation refuses a missing report, a null date and a negative or fractional max_rows;
// even 5.0 is refused, since it is written as a floating point number.
TEST_F(ReportRequestTest, ArgumentErrorsAreErrorResultsBeforeTheWorker) {
  const struct {
    const char* params;
    const char* answer;
  } cases[] = {
      {R"({"name":"run_builtin_report"})",
       "error: failed to deserialize parameters: missing field `report`"},
      {R"({"name":"run_builtin_report","arguments":{"report":"trial_balance","date_from":null}})",
       "error: failed to deserialize parameters: invalid type: null, expected a string"},
      {R"({"name":"run_builtin_report","arguments":{"report":"x","max_rows":-1}})",
       "error: failed to deserialize parameters: invalid value: integer `-1`, expected u64"},
      {R"({"name":"run_builtin_report","arguments":{"report":"x","max_rows":2.5}})",
       "error: failed to deserialize parameters: invalid type: floating point `2.5`, expected "
       "u64"},
      {R"({"name":"run_builtin_report","arguments":{"report":"x","max_rows":5.0}})",
       "error: failed to deserialize parameters: invalid type: floating point `5.0`, expected "
       "u64"},
  };
  for (const auto& c : cases) EXPECT_EQ(answer(c.params), c.answer) << c.params;
}

// The list never reads its arguments, so wrong types and unknown keys change nothing.
TEST_F(ReportRequestTest, ListAnswersWithoutTheApplicationWhateverTheArguments) {
  const std::string expected = "ok: " + builtin_report_list().dump();
  EXPECT_EQ(answer(R"({"name":"list_builtin_reports"})"), expected);
  EXPECT_EQ(answer(R"({"name":"list_builtin_reports","arguments":{"report":1,"x":null}})"),
            expected);
}

// max_rows is clamped to the range 1 to 5000, so 0 becomes 1 and 100000 becomes 5000; a date is
// trimmed and zero-padded, and the day numbers are those of the dates after that.
TEST_F(ReportRequestTest, DefaultsAndRowLimits) {
  const struct {
    ReportParams params;
    std::string from, to;
    std::uint32_t max_rows;
  } cases[] = {
      {{"trial_balance", "", "", 500}, "2026-01-01", "2026-03-15", 500},
      {{"trial_balance", " 2025-1-5 ", "", 0}, "2025-01-05", "2026-03-15", 1},
      {{"trial_balance", "", "2026-01-01", 100000}, "2026-01-01", "2026-01-01", 5000},
      {{"trial_balance", "2020-02-29", "2020-02-29", 5000}, "2020-02-29", "2020-02-29", 5000},
  };
  for (const auto& c : cases) {
    // Either a checked ReportRequest or the error text the caller would get.
    auto checked = check_report_request(c.params);
    ASSERT_TRUE(std::holds_alternative<ReportRequest>(checked)) << std::get<std::string>(checked);
    const ReportRequest& request = std::get<ReportRequest>(checked);
    EXPECT_EQ(request.date_from, c.from);
    EXPECT_EQ(request.date_to, c.to);
    EXPECT_EQ(request.max_rows, c.max_rows);
    EXPECT_EQ(request.day_from, ole_day_number(c.from).value());
    EXPECT_EQ(request.day_to, ole_day_number(c.to).value());
  }
}

}  // namespace
}  // namespace tallyra
