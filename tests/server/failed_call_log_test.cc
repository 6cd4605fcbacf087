// Every failed tools/call leaves one log line with the tool's name and the message the client got;
// the answers stay as they were, and the arguments never reach the log.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include "mcp/response.h"
#include "server/dispatch.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_declaration.h"
#include "server/tool_result.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

// The arguments of the lookup tool; declare makes code required, so arguments without it fail with
// "missing field `code`".
struct LookupParams {
  std::string code;
};
inline auto declare(params::Type<LookupParams>) {
  return params::record<LookupParams>("LookupParams",
                                      params::required("code", &LookupParams::code));
}

// Gives a tool with read permission and an empty input schema, keeping only its route.
ToolRoute route(const char* name, RouteFn fn) {
  return declared_tool({.name = name,
                        .description = "test tool",
                        .annotations = read_only_annotations(),
                        .permission = Permission::kRead},
                       empty_input_schema(), std::move(fn))
      .route;
}

// lookup succeeds only for code "found" and otherwise gives an input error; com_fails always gives
// a COM error with an HRESULT; unwritable answers a string holding a lone 0xFF byte, which is not
// valid UTF-8, so encoding the response fails.
ToolRegistry test_registry() {
  ToolRegistry registry;
  registry.add_route(route(
      "lookup", params_route<LookupParams>([](LookupParams p, const McpServer&) -> ToolFuture {
        if (p.code == "found") co_return json_result(Json(1));
        co_return error_result(ToolError::input("No such customer."));
      })));
  registry.add_route(route(
      "com_fails", no_params_route([](const McpServer&) -> ToolFuture {
        return ready(error_result(ToolError::com("The RPC server is unavailable.", 0x800706BAu)));
      })));
  registry.add_route(route("unwritable", no_params_route([](const McpServer&) -> ToolFuture {
                             return ready(json_result(Json("\xFF")));
                           })));
  return registry;
}

class FailedCallLogTest : public ::testing::Test {
 protected:
  // None of the test tools uses the COM worker, so a default one is enough.
  FailedCallLogTest() : server_(ComWorker{}, test_registry()) {}

  // The answer as the client reads it.
  std::string call(const char* params) {
    asio::io_context io;
    auto future = asio::co_spawn(
        io, handle_tool_call(server_, server_.registry(), Json::parse(params)), asio::use_future);
    io.run();
    return mcp::encode_response(Json(7), future.get());
  }

  // The log's lines without their time stamps (the first 20 bytes).
  static std::vector<std::string> log_lines(const test_support::ScratchDataFolder& folder) {
    // The log lives under TallyraMCP in the data folder, so each ScratchDataFolder gives a fresh
    // file.
    const std::string text = test_support::read_file(folder.path() / "TallyraMCP" / "server.log");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start + 20, end - start - 20));
      start = end + 1;
    }
    return lines;
  }

  McpServer server_;
};

// A failure inside a tool becomes an isError result and a failure of the request itself a JSON-RPC
// error, but each leaves a line "ERROR tool NAME failed: message", with the unknown tool's name
// too; without a name the line says "tools/call failed". A COM error adds a line of its own with
// the HRESULT in lower-case hex, before the tool's line.
TEST_F(FailedCallLogTest, EachFailureIsLoggedWithTheToolAndItsMessage) {
  const struct {
    const char* params;
    const char* answer;
    std::vector<std::string> log;
  } cases[] = {
      {R"({"name":"lookup","arguments":{"code":"missing"}})",
       R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text",)"
       R"("text":"No such customer."}],"isError":true}})",
       {"ERROR tool lookup failed: No such customer."}},
      {R"({"name":"lookup","arguments":{}})",
       R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text",)"
       R"("text":"failed to deserialize parameters: missing field `code`"}],"isError":true}})",
       {"ERROR tool lookup failed: failed to deserialize parameters: missing field `code`"}},
      {R"({"name":"com_fails"})",
       R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text",)"
       R"("text":"The RPC server is unavailable."}],"isError":true}})",
       {"ERROR Tallyra error 0x800706ba: The RPC server is unavailable.",
        "ERROR tool com_fails failed: The RPC server is unavailable."}},
      {R"({"name":"unwritable"})",
       R"({"jsonrpc":"2.0","id":7,"error":{"code":-32603,)"
       R"("message":"fail to serialize response to json","data":{"reason":)",
       {"ERROR tool unwritable failed: fail to serialize response to json"}},
      {R"({"name":"delete_record","arguments":{"code":"x"}})",
       R"({"jsonrpc":"2.0","id":7,"error":{"code":-32602,"message":"tool not found"}})",
       {"ERROR tool delete_record failed: tool not found"}},
      {R"({"name":"lookup","arguments":[1]})",
       R"({"jsonrpc":"2.0","id":7,"error":{"code":-32602,)"
       R"("message":"invalid tools/call params: arguments"}})",
       {"ERROR tool lookup failed: invalid tools/call params: arguments"}},
      {R"({"arguments":{}})",
       R"({"jsonrpc":"2.0","id":7,"error":{"code":-32602,)"
       R"("message":"invalid tools/call params: missing tool name"}})",
       {"ERROR tools/call failed: invalid tools/call params: missing tool name"}},
  };
  for (const auto& c : cases) {
    const test_support::ScratchDataFolder data_folder;  // a log of its own for each case
    const std::string answer = call(c.params);
    // The reason of the serialisation error is the JSON writer's own text.
    EXPECT_EQ(answer.substr(0, std::string(c.answer).size()), c.answer) << c.params;
    EXPECT_EQ(log_lines(data_folder), c.log) << c.params;
  }
}

// The first field of RepeatedKeys is a key the arguments give twice, so the duplicate is refused
// before the lookup runs, even with a code that would succeed.
TEST_F(FailedCallLogTest, AKeyGivenTwiceIsRefusedAndTheToolDoesNotRun) {
  const test_support::ScratchDataFolder data_folder;
  asio::io_context io;
  auto future = asio::co_spawn(
      io,
      handle_tool_call(server_, server_.registry(),
                       Json::parse(R"({"name":"lookup","arguments":{"code":"found"}})"),
                       mcp::RepeatedKeys{"code", std::nullopt}),
      asio::use_future);
  io.run();
  // The lookup would have answered 1.
  EXPECT_EQ(mcp::encode_response(Json(7), future.get()),
            R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text",)"
            R"("text":"failed to deserialize parameters: duplicate field `code`"}],)"
            R"("isError":true}})");
  EXPECT_EQ(log_lines(data_folder),
            std::vector<std::string>{
                "ERROR tool lookup failed: failed to deserialize parameters: duplicate field "
                "`code`"});
}

// A tool without parameters never reads its arguments, so a key they give twice does not stop
// it; one given twice outside them does.
TEST_F(FailedCallLogTest, AToolWithoutParametersIgnoresAKeyItsArgumentsGiveTwice) {
  // A registry of its own, passed straight to handle_tool_call in place of the server's.
  ToolRegistry registry;
  registry.add_route(declare_tool<NoParams>(
                         {.name = "profile",
                          .description = "test tool",
                          .annotations = read_only_annotations(),
                          .permission = Permission::kRead},
                         [](const McpServer&) -> ToolFuture { return ready(json_result(Json(1))); })
                         .route);
  const struct {
    mcp::RepeatedKeys repeated;
    const char* answer;
  } cases[] = {
      {{"x", std::nullopt},
       R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text","text":"1"}],)"
       R"("isError":false}})"},
      {{"x", "name"},
       R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text",)"
       R"("text":"failed to deserialize parameters: duplicate field `name`"}],"isError":true}})"},
  };
  for (const auto& c : cases) {
    asio::io_context io;
    auto future = asio::co_spawn(
        io,
        handle_tool_call(server_, registry,
                         Json::parse(R"({"name":"profile","arguments":{"x":2}})"), c.repeated),
        asio::use_future);
    io.run();
    EXPECT_EQ(mcp::encode_response(Json(7), future.get()), c.answer);
  }
}

// A success writes nothing, and a failure writes the message but not the value of code.
TEST_F(FailedCallLogTest, SuccessesAndArgumentValuesAreNotLogged) {
  const test_support::ScratchDataFolder data_folder;
  EXPECT_EQ(call(R"({"name":"lookup","arguments":{"code":"found"}})"),
            R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text","text":"1"}],)"
            R"("isError":false}})");
  EXPECT_EQ(log_lines(data_folder), std::vector<std::string>{});

  // This code finds nothing, so the lookup fails; the line shows the message only.
  call(R"({"name":"lookup","arguments":{"code":"S3CR3T-VALUE"}})");
  EXPECT_EQ(log_lines(data_folder),
            std::vector<std::string>{"ERROR tool lookup failed: No such customer."});
}

}  // namespace
}  // namespace tallyra
