// A test fixture that calls tools through the dispatcher, as a client's tools/call does, on a
// server whose COM worker talks to the stand-in application over the demo company. The data
// folder is a scratch folder shared by every test of the program, so the demo company is seeded
// once; it is removed when the tests are over.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <asio/thread_pool.hpp>

#include "common/json.h"
#include "server/mcp_server.h"
#include "server/tool_registry.h"

namespace tallyra::test_support {

class ToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();

  // The whole answer of one tools/call: the CallToolResult, or the JSON-RPC error as
  // {"code":..,"message":..}.
  Json call(const std::string& name, Json arguments = Json::object());

  // The same through another registry (a test's own selection of routes).
  Json call_in(const ToolRegistry& registry, const std::string& name, Json arguments);

  // The text of the result through `registry` (the whole answer when it holds no content); fails
  // the test unless the result's isError is `is_error`.
  std::string text_in(const ToolRegistry& registry, const std::string& name, Json arguments,
                      bool is_error);

  // The value of a successful call through `registry`; fails the test on an error result.
  Json value_in(const ToolRegistry& registry, const std::string& name, Json arguments);

  // The text of an error result through `registry`; fails the test on success.
  std::string error_text_in(const ToolRegistry& registry, const std::string& name, Json arguments);

  // The value of a successful call (its text parsed); fails the test on an error result.
  Json value(const std::string& name, Json arguments = Json::object());

  // The text of an error result; fails the test on success.
  std::string error_text(const std::string& name, Json arguments = Json::object());

  // One worker pool and one COM worker for the whole test program, as the server has: one COM
  // thread owns the application object for the life of the process.
  static asio::thread_pool& shared_pool();
  static McpServer& shared_server();

  asio::thread_pool& pool_ = shared_pool();
  McpServer& server_ = shared_server();
};

}  // namespace tallyra::test_support
