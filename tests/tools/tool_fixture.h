// Calls the read tools through the dispatcher on a server whose COM worker talks to the stand-in
// application over the demo company. The data folder is a temporary one shared by every test of
// the process, so the demo company is seeded once.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "common/json.h"
#include "platform/env.h"
#include "server/dispatch.h"
#include "server/mcp_server.h"
#include "sim/app/register.h"
#include "tallyr/com_worker.h"
#include "tools/read_tools.h"

namespace tallyra::tools_test {

class ToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool prepared = [] {
      const auto dir =
          std::filesystem::temp_directory_path() /
          ("tallyra-tools-test-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
      std::filesystem::create_directories(dir);
      platform::env_set("LOCALAPPDATA", dir.string());
      sim::register_standin_application();
      return true;
    }();
    (void)prepared;
  }

  // The whole answer of one tools/call: the CallToolResult, or the JSON-RPC error as
  // {"code":..,"message":..}.
  Json call(const std::string& name, Json arguments = Json::object()) {
    return call_in(server_.registry(), name, std::move(arguments));
  }

  // The same through another registry (a test's own selection of routes).
  Json call_in(const ToolRegistry& registry, const std::string& name, Json arguments) {
    Json params = Json::object();
    params["name"] = name;
    params["arguments"] = std::move(arguments);
    auto future =
        asio::co_spawn(pool_, handle_tool_call(server_, registry, params), asio::use_future);
    mcp::Outcome outcome = future.get();
    if (auto* error = std::get_if<mcp::RpcError>(&outcome)) {
      return Json{{"code", error->code}, {"message", error->message}};
    }
    return std::get<Json>(std::move(outcome));
  }

  // The value of a successful call through `registry`; fails the test on an error result.
  Json value_in(const ToolRegistry& registry, const std::string& name, Json arguments) {
    const Json got = call_in(registry, name, std::move(arguments));
    EXPECT_EQ(got.value("isError", true), false) << got.dump();
    if (!got.contains("content")) return Json();
    return Json::parse(got["content"][0]["text"].get<std::string>());
  }

  // The text of an error result through `registry`; fails the test on success.
  std::string error_text_in(const ToolRegistry& registry, const std::string& name, Json arguments) {
    const Json got = call_in(registry, name, std::move(arguments));
    EXPECT_EQ(got.value("isError", false), true) << got.dump();
    if (!got.contains("content")) return got.dump();
    return got["content"][0]["text"].get<std::string>();
  }

  // The value of a successful call (its text parsed); fails the test on an error result.
  Json value(const std::string& name, Json arguments = Json::object()) {
    const Json answer = call(name, std::move(arguments));
    EXPECT_EQ(answer.value("isError", true), false) << answer.dump();
    if (!answer.contains("content")) return Json();
    return Json::parse(answer["content"][0]["text"].get<std::string>());
  }

  // The text of an error result; fails the test on success.
  std::string error_text(const std::string& name, Json arguments = Json::object()) {
    const Json answer = call(name, std::move(arguments));
    EXPECT_EQ(answer.value("isError", false), true) << answer.dump();
    if (!answer.contains("content")) return answer.dump();
    return answer["content"][0]["text"].get<std::string>();
  }

  // One worker pool and one COM worker for the whole test program, as the server has: one COM
  // thread owns the application object for the life of the process.
  static asio::thread_pool& shared_pool() {
    static auto* pool = new asio::thread_pool(2);
    return *pool;
  }
  static McpServer& shared_server() {
    static auto* server = new McpServer(spawn_com_worker(), read_tools_router());
    return *server;
  }

  asio::thread_pool& pool_ = shared_pool();
  McpServer& server_ = shared_server();
};

}  // namespace tallyra::tools_test
