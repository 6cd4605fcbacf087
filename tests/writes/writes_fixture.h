// Calls the posting tools through the dispatcher on a server whose COM worker talks to the
// stand-in application, and reads the stand-in's database between the calls. Each test program
// has one data folder (its demo company seeded once) and one COM worker, as the server has.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "common/json.h"
#include "log/log.h"
#include "platform/env.h"
#include "server/build_registry.h"
#include "server/dispatch.h"
#include "server/mcp_server.h"
#include "sim/app/register.h"
#include "sim/app/test_switches.h"
#include "support/data_folder_environment.h"
#include "tallyr/com_worker.h"
#include "tallyr/select.h"
#include "writes/posting_tools.h"

namespace tallyra::writes_test {

class PostingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool prepared = [] {
      test_support::hold_data_folder_until_tests_end();
      sim::register_standin_application();
      return true;
    }();
    (void)prepared;
  }

  ~PostingTest() override { fail_members(""); }

  // Makes stand-in members fail from now on ("" for none); the call counts start afresh.
  static void fail_members(const std::string& rules) {
    platform::env_set("TALLYRA_SIM_FAIL", rules);
    sim::reset_test_switch_counts();
  }

  // The whole answer of one tools/call: the CallToolResult, or the JSON-RPC error as
  // {"code":..,"message":..}.
  static Json call(const std::string& name, Json arguments) {
    auto future = asio::co_spawn(pool(), call_async(name, std::move(arguments)), asio::use_future);
    return future.get();
  }

  static asio::awaitable<Json> call_async(std::string name, Json arguments) {
    Json params = Json::object();
    params["name"] = std::move(name);
    params["arguments"] = std::move(arguments);
    mcp::Outcome outcome = co_await handle_tool_call(server(), server().registry(), params);
    if (auto* error = std::get_if<mcp::RpcError>(&outcome)) {
      co_return Json{{"code", error->code}, {"message", error->message}};
    }
    co_return std::get<Json>(std::move(outcome));
  }

  // The answer's text; `is_error` is what the result must say.
  static std::string text_of(const Json& answer, bool is_error) {
    EXPECT_EQ(answer.value("isError", !is_error), is_error) << answer.dump();
    if (!answer.contains("content")) return answer.dump();
    return answer["content"][0]["text"].get<std::string>();
  }
  static std::string text(const std::string& name, Json arguments) {
    return text_of(call(name, std::move(arguments)), false);
  }
  static Json value(const std::string& name, Json arguments) {
    return Json::parse(text(name, std::move(arguments)));
  }
  static std::string error_text(const std::string& name, Json arguments) {
    return text_of(call(name, std::move(arguments)), true);
  }

  // The rows of a SELECT run on the server's own COM worker, between the tools' jobs.
  static std::vector<Json> query(const std::string& sql) {
    auto future = asio::co_spawn(pool(), select_rows(sql), asio::use_future);
    std::pair<std::string, std::vector<Json>> got = future.get();
    EXPECT_EQ(got.first, "") << sql;
    return std::move(got.second);
  }
  static asio::awaitable<std::pair<std::string, std::vector<Json>>> select_rows(std::string sql) {
    Result<QueryResult> result = co_await run_select(server().com_worker(), std::move(sql), 5000);
    if (!result) co_return std::pair{result.error().text(), std::vector<Json>{}};
    co_return std::pair{std::string(), std::move(result->rows)};
  }
  static Json first(const std::string& sql) {
    std::vector<Json> rows = query(sql);
    return rows.empty() ? Json() : std::move(rows.front());
  }
  static std::int64_t count(const std::string& table, const std::string& where = "1 = 1") {
    const Json row = first("SELECT COUNT(*) AS N FROM " + table + " WHERE " + where);
    return row.is_null() ? -1 : row["N"].get<std::int64_t>();
  }

  // The row counts of every table that a posting save writes.
  static std::vector<std::int64_t> written_tables() {
    std::vector<std::int64_t> counts;
    for (const char* table : {"AR_CUSTOMER", "AR_CUSTOMERBRANCH", "GL_ACC", "SL_IV", "SL_IVDTL",
                              "AR_IV", "AR_PM", "AR_KNOCKOFF", "GL_TRANS"}) {
      counts.push_back(count(table));
    }
    return counts;
  }

  static void expect_books_balanced() {
    const Json row = first("SELECT SUM(LOCALDR) AS DR, SUM(LOCALCR) AS CR FROM GL_TRANS");
    ASSERT_FALSE(row.is_null());
    EXPECT_NEAR(row["DR"].get<double>(), row["CR"].get<double>(), 0.005) << row.dump();
  }

  // The lines of the log holding `piece`.
  static int log_lines_with(const std::string& piece) {
    std::ifstream in(log_file_path());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(piece) != std::string::npos ? 1 : 0;
    return n;
  }

  // A customer of its own for one test, with nothing posted yet.
  static void make_customer(const std::string& code) {
    text("create_customer", {{"code", code}, {"company_name", "Customer " + code}});
  }

  static asio::thread_pool& pool() {
    static auto* instance = new asio::thread_pool(4);
    return *instance;
  }
  static McpServer& server() {
    static auto* instance =
        new McpServer(spawn_com_worker(), build_registry({posting_tools()}, true, true));
    return *instance;
  }
};

}  // namespace tallyra::writes_test
