/*
 * Implements ToolTest, a fixture whose calls go by default through the registry of one shared
 * McpServer built from read_tools, on a two-thread pool. Each call is wrapped as tools/call
 * params, run by handle_tool_call as a coroutine on the pool, and awaited through a future; an
 * RpcError becomes {code, message}. The text, value and error helpers check isError and read
 * content[0].text. A gtest environment, registered once, owns the scratch data folder and drops it
 * in the framework's TearDown.
 */
#include "support/tools/tool_test.h"

#include <utility>
#include <variant>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "mcp/response.h"
#include "server/build_registry.h"
#include "server/dispatch.h"
#include "sim/app/register.h"
#include "support/scratch_folder.h"
#include "tallyr/com_worker.h"
#include "tools/read_tools.h"

namespace tallyra::test_support {
namespace {

// Holds the program's data folder from the first tool test to the end of the tests. The test
// programs of the stand-in leave without running destructors, so the folder goes with the
// environment's TearDown, after every test.
class DataFolderEnvironment : public ::testing::Environment {
 public:
  // Resetting destroys the ScratchDataFolder: LOCALAPPDATA is restored first, then the folder is
  // removed, following its member order.
  void TearDown() override { folder_.reset(); }
  void make() {
    // A second call keeps the folder already made.
    if (!folder_) folder_ = std::make_unique<ScratchDataFolder>();
  }

 private:
  std::unique_ptr<ScratchDataFolder> folder_;
};

}  // namespace

void ToolTest::SetUpTestSuite() {
  static const bool prepared = [] {
    // Made with new because AddGlobalTestEnvironment takes ownership. make() runs now, before any
    // fixture's member initialisers call shared_server(), so the COM worker starts with
    // LOCALAPPDATA already naming the scratch folder.
    auto* environment = new DataFolderEnvironment();
    environment->make();
    ::testing::AddGlobalTestEnvironment(environment);  // owned by the test framework
    sim::register_standin_application();
    return true;
  }();
  (void)prepared;
}

Json ToolTest::call(const std::string& name, Json arguments) {
  return call_in(server_.registry(), name, std::move(arguments));
}

Json ToolTest::call_in(const ToolRegistry& registry, const std::string& name, Json arguments) {
  Json params = Json::object();
  params["name"] = name;
  params["arguments"] = std::move(arguments);
  auto future =
      asio::co_spawn(pool_, handle_tool_call(server_, registry, params), asio::use_future);
  mcp::Outcome outcome = future.get();
  if (auto* error = std::get_if<mcp::RpcError>(&outcome)) {
    return Json{{"code", error->code}, {"message", error->message}};
  }
  return *mcp::result_json(outcome);
}

std::string ToolTest::text_in(const ToolRegistry& registry, const std::string& name, Json arguments,
                              bool is_error) {
  const Json got = call_in(registry, name, std::move(arguments));
  // A missing isError defaults to the opposite of is_error, so an answer without it, such as a
  // flattened RpcError, always fails this check.
  EXPECT_EQ(got.value("isError", !is_error), is_error) << got.dump();
  if (!got.contains("content")) return got.dump();
  return got["content"][0]["text"].get<std::string>();
}

Json ToolTest::value_in(const ToolRegistry& registry, const std::string& name, Json arguments) {
  const Json got = call_in(registry, name, std::move(arguments));
  // The default of true makes an answer without isError count as a failure here.
  EXPECT_EQ(got.value("isError", true), false) << got.dump();
  if (!got.contains("content")) return Json();
  return Json::parse(got["content"][0]["text"].get<std::string>());
}

std::string ToolTest::error_text_in(const ToolRegistry& registry, const std::string& name,
                                    Json arguments) {
  return text_in(registry, name, std::move(arguments), true);
}

Json ToolTest::value(const std::string& name, Json arguments) {
  return value_in(server_.registry(), name, std::move(arguments));
}

std::string ToolTest::error_text(const std::string& name, Json arguments) {
  return error_text_in(server_.registry(), name, std::move(arguments));
}

asio::thread_pool& ToolTest::shared_pool() {
  static auto* pool = new asio::thread_pool(2);
  return *pool;
}

McpServer& ToolTest::shared_server() {
  // Built once with read_tools only. call() uses this registry, while call_in can be handed any
  // other.
  static auto* server =
      new McpServer(spawn_com_worker(), build_registry({read_tools()}, true, true));
  return *server;
}

}  // namespace tallyra::test_support
