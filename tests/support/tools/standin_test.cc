/*
 * Implements the StandinTest fixture. Each tool call is wrapped as tools/call params and run
 * through handle_tool_call as a coroutine on one shared thread pool, while the test thread blocks
 * on a future until the answer comes back. The pool and the McpServer, with its COM worker and an
 * empty registry of its own, are function-local statics made on first use and kept for the life of
 * the process. Every call names the registry it goes through. SELECTs go through run_select on the
 * same COM worker, so they queue between tool jobs. The text, value and error helpers all funnel
 * through call_in, then check isError before taking content[0].text.
 */
#include "support/tools/standin_test.h"

#include <fstream>
#include <iterator>
#include <utility>
#include <variant>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "log/log.h"
#include "mcp/response.h"
#include "platform/env.h"
#include "server/dispatch.h"
#include "sim/app/register.h"
#include "sim/app/test_switches.h"
#include "support/data_folder_environment.h"
#include "tallyr/com_worker.h"
#include "tallyr/select.h"

namespace tallyra::test_support {
namespace {

// The answer of one tools/call through `registry`, the JSON-RPC error as {"code","message"}.
asio::awaitable<Json> answer_of(const McpServer& server, const ToolRegistry& registry,
                                std::string name, Json arguments) {
  // Builds the same params object a client's tools/call carries, with the name and arguments moved
  // in rather than copied.
  Json params = Json::object();
  params["name"] = std::move(name);
  params["arguments"] = std::move(arguments);
  mcp::Outcome outcome = co_await handle_tool_call(server, registry, params);
  // An RpcError is flattened into a plain object, so callers get protocol errors and tool results
  // as one Json. Any other outcome is taken as a result and dereferenced.
  if (auto* error = std::get_if<mcp::RpcError>(&outcome)) {
    co_return Json{{"code", error->code}, {"message", error->message}};
  }
  co_return *mcp::result_json(outcome);
}

// The failure's text ("" for none) and the rows.
asio::awaitable<std::pair<std::string, std::vector<Json>>> select_rows(const ComWorker& worker,
                                                                       std::string sql) {
  Result<QueryResult> result = co_await run_select(worker, std::move(sql), 5000);
  // A failed select gives its error text and no rows. query() turns any non-empty text into a test
  // failure, naming the SQL.
  if (!result) co_return std::pair{result.error().text(), std::vector<Json>{}};
  co_return std::pair{std::string(), std::move(result->rows)};
}

}  // namespace

// Clearing the rules on destruction empties TALLYRA_SIM_FAIL and resets the call counts, so a rule
// set by one test cannot reach the next test that shares the process.
StandinTest::~StandinTest() { fail_members(""); }

void StandinTest::SetUpTestSuite() {
  // The static initialiser runs once per process, however many suites derive from this fixture.
  // The data folder is taken and the application registered only before the first suite, and the
  // language runs the lambda once even under concurrent calls.
  static const bool prepared = [] {
    hold_data_folder_until_tests_end();
    sim::register_standin_application();
    return true;
  }();
  (void)prepared;
}

Json StandinTest::call(const std::string& name, Json arguments) {
  return call_in(tools_, name, std::move(arguments));
}

asio::awaitable<Json> StandinTest::call_async(std::string name, Json arguments) {
  co_return co_await answer_of(server(), tools_, std::move(name), std::move(arguments));
}

std::string StandinTest::text(const std::string& name, Json arguments) {
  return text_in(tools_, name, std::move(arguments), false);
}

Json StandinTest::value(const std::string& name, Json arguments) {
  return value_in(tools_, name, std::move(arguments));
}

std::string StandinTest::error_text(const std::string& name, Json arguments) {
  return error_text_in(tools_, name, std::move(arguments));
}

Json StandinTest::call_in(const ToolRegistry& registry, const std::string& name, Json arguments) {
  // co_spawn with use_future hands the coroutine to the pool, and get() blocks the test thread
  // until it finishes. An exception escaping the coroutine is rethrown from get().
  return asio::co_spawn(pool(), answer_of(server(), registry, name, std::move(arguments)),
                        asio::use_future)
      .get();
}

std::string StandinTest::text_in(const ToolRegistry& registry, const std::string& name,
                                 Json arguments, bool is_error) {
  return text_of(call_in(registry, name, std::move(arguments)), is_error);
}

Json StandinTest::value_in(const ToolRegistry& registry, const std::string& name, Json arguments) {
  const Json answer = call_in(registry, name, std::move(arguments));
  // isError defaults to true when absent. So an answer without it, such as a flattened RpcError,
  // fails this expectation.
  EXPECT_EQ(answer.value("isError", true), false) << answer.dump();
  if (!answer.contains("content")) return Json();
  return Json::parse(answer["content"][0]["text"].get<std::string>());
}

std::string StandinTest::error_text_in(const ToolRegistry& registry, const std::string& name,
                                       Json arguments) {
  return text_in(registry, name, std::move(arguments), true);
}

std::string StandinTest::text_of(const Json& answer, bool is_error) {
  // The default is the opposite of is_error, so a missing isError always fails the check. With
  // is_error true it reads as false, and with is_error false it reads as true.
  EXPECT_EQ(answer.value("isError", !is_error), is_error) << answer.dump();
  // An answer without content, such as a flattened RpcError, comes back whole as its dump, so the
  // test can still compare it.
  if (!answer.contains("content")) return answer.dump();
  return answer["content"][0]["text"].get<std::string>();
}

std::vector<Json> StandinTest::query(const std::string& sql) {
  // Spawned on the pool like a tool call, so the SELECT joins the COM worker's queue behind the
  // jobs of earlier calls.
  auto [failure, rows] =
      asio::co_spawn(pool(), select_rows(server().com_worker(), sql), asio::use_future).get();
  EXPECT_EQ(failure, "") << sql;
  return std::move(rows);
}

Json StandinTest::first(const std::string& sql) {
  std::vector<Json> rows = query(sql);
  return rows.empty() ? Json() : std::move(rows.front());
}

std::int64_t StandinTest::count(const std::string& table, const std::string& where) {
  // `where` defaults to "1 = 1" in the header, which counts the whole table. Both pieces are
  // spliced into the SQL as given.
  const Json row = first("SELECT COUNT(*) AS N FROM " + table + " WHERE " + where);
  // -1 when the query gave no row; query() has already failed the test if the SELECT itself
  // failed.
  return row.is_null() ? -1 : row["N"].get<std::int64_t>();
}

void StandinTest::expect_books_balanced() {
  const Json row = first("SELECT SUM(LOCALDR) AS DR, SUM(LOCALCR) AS CR FROM GL_TRANS");
  // ASSERT leaves this void function at once, so DR and CR are never read from a null row.
  ASSERT_FALSE(row.is_null());
  // Sums over every GL_TRANS row. The 0.005 tolerance lets the two floating-point sums differ by
  // less than half a cent.
  EXPECT_NEAR(row["DR"].get<double>(), row["CR"].get<double>(), 0.005) << row.dump();
}

void StandinTest::fail_members(const std::string& rules) {
  platform::env_set("TALLYRA_SIM_FAIL", rules);
  sim::reset_test_switch_counts();
}

int StandinTest::log_lines_with(const std::string& piece) {
  // The log is reopened on each call, so the count covers lines written up to now. A file that
  // cannot be opened counts 0.
  std::ifstream in(log_file_path());
  std::string line;
  int n = 0;
  while (std::getline(in, line)) n += line.find(piece) != std::string::npos ? 1 : 0;
  return n;
}

std::string StandinTest::log_text() {
  // Binary mode keeps the bytes untranslated, so texts taken before and after a call compare
  // exactly.
  std::ifstream in(log_file_path(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::filesystem::path& StandinTest::data_folder() {
  return hold_data_folder_until_tests_end();
}

asio::thread_pool& StandinTest::pool() {
  // Four threads, made once on the heap and kept for the rest of the process, so no static
  // destructor tears the pool down.
  static auto* instance = new asio::thread_pool(4);
  return *instance;
}

const McpServer& StandinTest::server() {
  // Made on first use with a freshly spawned COM worker. Every test in the program shares that
  // worker, and with it the application object and its company state.
  static const auto* instance = new McpServer(spawn_com_worker(), ToolRegistry{});
  return *instance;
}

}  // namespace tallyra::test_support
