// Calls the record tools through the dispatcher on a server whose COM worker talks to the stand-in
// application. Every test program shares one data folder, so the demo company is seeded once,
// and one COM worker, as the server has.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "common/json.h"
#include "records/read_tools.h"
#include "records/record_tools.h"
#include "records/write_params.h"
#include "records/write_tools.h"
#include "server/build_registry.h"
#include "server/dispatch.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "sim/app/register.h"
#include "support/data_folder_environment.h"
#include "tallyr/com_worker.h"
#include "tallyr/select.h"

namespace tallyra::records_test {

// The seven record tools.
inline ToolRegistry all_tools() { return build_registry({record_tools()}, true, true); }

class RecordTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool prepared = [] {
      test_support::hold_data_folder_until_tests_end();
      sim::register_standin_application();
      return true;
    }();
    (void)prepared;
  }

  // The whole answer of one tools/call: the CallToolResult, or the JSON-RPC error as
  // {"code":..,"message":..}.
  Json call(const std::string& name, Json arguments = Json::object()) {
    Json params = Json::object();
    params["name"] = name;
    params["arguments"] = std::move(arguments);
    auto future = asio::co_spawn(pool(), handle_tool_call(server(), server().registry(), params),
                                 asio::use_future);
    mcp::Outcome outcome = future.get();
    if (auto* error = std::get_if<mcp::RpcError>(&outcome)) {
      return Json{{"code", error->code}, {"message", error->message}};
    }
    return std::get<Json>(std::move(outcome));
  }

  // The compact JSON text of a successful call; fails the test on an error result.
  std::string text(const std::string& name, Json arguments = Json::object()) {
    const Json answer = call(name, std::move(arguments));
    EXPECT_EQ(answer.value("isError", true), false) << answer.dump();
    if (!answer.contains("content")) return answer.dump();
    return answer["content"][0]["text"].get<std::string>();
  }

  Json value(const std::string& name, Json arguments = Json::object()) {
    return Json::parse(text(name, std::move(arguments)));
  }

  // The text of an error result; fails the test on success.
  std::string error_text(const std::string& name, Json arguments = Json::object()) {
    const Json answer = call(name, std::move(arguments));
    EXPECT_EQ(answer.value("isError", false), true) << answer.dump();
    if (!answer.contains("content")) return answer.dump();
    return answer["content"][0]["text"].get<std::string>();
  }

  // The rows of a SELECT run on the server's own COM worker, between the tools' jobs.
  std::vector<Json> query(const std::string& sql) {
    auto future = asio::co_spawn(pool(), select_rows(sql), asio::use_future);
    std::pair<std::string, std::vector<Json>> got = future.get();
    EXPECT_EQ(got.first, "") << sql;
    return std::move(got.second);
  }

  // The failure's text ("" for none) and the rows.
  static asio::awaitable<std::pair<std::string, std::vector<Json>>> select_rows(std::string sql) {
    Result<QueryResult> result = co_await run_select(server().com_worker(), std::move(sql), 5000);
    if (!result) co_return std::pair{result.error().text(), std::vector<Json>{}};
    co_return std::pair{std::string(), std::move(result->rows)};
  }

  std::int64_t rows_of(const std::string& table) {
    const std::vector<Json> rows = query("SELECT COUNT(*) AS N FROM " + table);
    return rows.empty() ? -1 : rows.front()["N"].get<std::int64_t>();
  }

  // The ledger's debits and credits, in the home currency, agree to the cent.
  void expect_books_balanced() {
    const std::vector<Json> rows =
        query("SELECT SUM(LOCALDR) AS DR, SUM(LOCALCR) AS CR FROM GL_TRANS");
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front()["DR"].get<double>(), rows.front()["CR"].get<double>(), 0.005)
        << rows.front().dump();
  }

  static asio::thread_pool& pool() {
    static auto* instance = new asio::thread_pool(2);
    return *instance;
  }
  static McpServer& server() {
    static auto* instance = new McpServer(spawn_com_worker(), all_tools());
    return *instance;
  }
};

}  // namespace tallyra::records_test
