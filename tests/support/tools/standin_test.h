// The stand-in tool fixture of the tools, records, writes, reports and export tests: it calls
// tools through the dispatcher, as a client's tools/call does, on a COM worker that talks to the
// stand-in application, and reads the stand-in's company between the calls.
//
// What a test program shares: one scratch data folder (and in it the demo company, seeded at the
// first call and removed when the tests are over), one COM worker and one worker pool, as the
// server has. Every test of the program sees the writes of the tests before it; see
// CONTRIBUTING.md for what that asks of a test that writes.
//
// Each folder's fixture derives from this one and names, in its constructor, the tools its tests
// call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <asio/awaitable.hpp>
#include <asio/thread_pool.hpp>

#include "common/json.h"
#include "server/mcp_server.h"
#include "server/tool_registry.h"
#include "tallyr/app_slot.h"
#include "tallyr/run_on_com_thread.h"
#include "tallyr/with_app.h"

namespace tallyra::test_support {

class StandinTest : public ::testing::Test {
 protected:
  // Calls go through `tools`, which must outlive the test (a registry of the program's own,
  // made once).
  explicit StandinTest(const ToolRegistry& tools) : tools_(tools) {}
  // Members made to fail by the test fail no more.
  ~StandinTest() override;

  // The data folder and the stand-in application, made at the program's first test.
  static void SetUpTestSuite();

  // The tools the calls below go through.
  const ToolRegistry& tools() const { return tools_; }

  // The whole answer of one tools/call: the CallToolResult, or the JSON-RPC error as
  // {"code":..,"message":..}.
  Json call(const std::string& name, Json arguments = Json::object());
  // The same as a task to run on the pool (for calls at the same time).
  asio::awaitable<Json> call_async(std::string name, Json arguments);

  // The text of a successful call (the whole answer when it holds no content); fails the test on
  // an error result.
  std::string text(const std::string& name, Json arguments = Json::object());
  // The value of a successful call (its text parsed); fails the test on an error result.
  Json value(const std::string& name, Json arguments = Json::object());
  // The text of an error result; fails the test on success.
  std::string error_text(const std::string& name, Json arguments = Json::object());

  // The same through another registry (a test's own selection of routes).
  static Json call_in(const ToolRegistry& registry, const std::string& name, Json arguments);
  static std::string text_in(const ToolRegistry& registry, const std::string& name, Json arguments,
                             bool is_error);
  static Json value_in(const ToolRegistry& registry, const std::string& name, Json arguments);
  static std::string error_text_in(const ToolRegistry& registry, const std::string& name,
                                   Json arguments);

  // The answer's text (the whole answer when it holds no content); fails the test unless the
  // result's isError is `is_error`.
  static std::string text_of(const Json& answer, bool is_error);

  // The rows of a SELECT run on the COM worker, between the tools' jobs; fails the test when the
  // SELECT fails.
  static std::vector<Json> query(const std::string& sql);
  // Its first row (null for none).
  static Json first(const std::string& sql);
  // The rows of `table` that meet `where` (-1 when the count cannot be read).
  static std::int64_t count(const std::string& table, const std::string& where = "1 = 1");

  // The ledger's debits and credits, in the home currency, agree to the cent.
  static void expect_books_balanced();

  // Makes stand-in members fail from now on ("" for none), until the test ends; the call counts
  // start afresh. The rules are TALLYRA_SIM_FAIL's.
  static void fail_members(const std::string& rules);

  // The lines of the log holding `piece`.
  static int log_lines_with(const std::string& piece);
  // The whole log as it is now (a test compares what a call appended to it).
  static std::string log_text();

  // Runs `job(AppSlot&)` on the COM worker, between the tools' jobs, and gives its result.
  template <typename Job>
  static auto run_job(Job job) {
    using R = std::invoke_result_t<Job&, AppSlot&>;
    auto reply = std::make_shared<std::promise<R>>();
    run_on_com_thread(server().com_worker(), std::move(job),
                      [reply](R result) { reply->set_value(std::move(result)); });
    return reply->get_future().get();
  }

  // Runs `work(platform::ComObject& app)` with the logged-in application on the COM worker.
  template <typename Work>
  static auto with_application(Work work) {
    return run_job(
        [work = std::move(work)](AppSlot& slot) mutable { return with_app(slot, work); });
  }

  // The program's data folder.
  static const std::filesystem::path& data_folder();

  // One worker pool and one COM worker for the whole test program, as the server has: one COM
  // thread owns the application object for the life of the process. The server's own registry
  // is empty: every call names the registry it goes through.
  static asio::thread_pool& pool();
  static const McpServer& server();

 private:
  const ToolRegistry& tools_;
};

}  // namespace tallyra::test_support
