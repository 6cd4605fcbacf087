// The registry as this build assembles it under each permission, against the golden tools/list
// files; and with test-only routes, argument errors and calls in flight at the same time.
#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

#include "golden_files.h"
#include "main/build_server.h"
#include "mcp/response.h"
#include "server/build_registry.h"
#include "server/dispatch.h"
#include "server/route.h"
#include "server/tool_declaration.h"
#include "server/tool_result.h"

namespace tallyra {
namespace {

// Parameters of the test-only echo tool. sql must be given, and max_rows keeps 200 when the
// arguments leave it out.
struct EchoParams {
  std::string sql;
  std::uint64_t max_rows = 200;
};
// Describes EchoParams to the argument reader: the record name, sql as required with its
// description, and max_rows as optional with its default.
inline auto declare(params::Type<EchoParams>) {
  return params::record<EchoParams>(
      "EchoParams", params::required("sql", &EchoParams::sql).describe("The text to echo."),
      params::with_default("max_rows", &EchoParams::max_rows));
}

// Returns the parameters exactly as the reader produced them, defaults included, so tests can see
// what parsing did.
ToolFuture echo_body(EchoParams p, const McpServer&) {
  Json value = Json::object();
  value["sql"] = p.sql;
  value["max_rows"] = p.max_rows;
  co_return json_result(std::move(value));
}

// The text of tests/main/golden/`name`.
std::string_view golden_text(std::string_view name) {
  // Searches the embedded golden files by exact name. An unknown name fails the test but still
  // returns "{}", so the caller's parse goes on without throwing.
  for (const golden::File& file : golden::kFiles) {
    if (file.name == name) return file.text;
  }
  ADD_FAILURE() << "no golden file " << name;
  return "{}";
}

// Collects tool names in listing order, so a missing, extra or reordered tool gives a readable
// failure before the records are compared one by one.
std::vector<std::string> tool_names(const Json& listing) {
  std::vector<std::string> names;
  for (const Json& tool : listing["tools"]) names.push_back(tool["name"]);
  return names;
}

// tools/list under each permission as a golden file has it (the answer pretty-printed): every tool
// record of this build byte for byte, in the byte order of the names. After adding or changing a
// tool, write the goldens again with scripts/golden_tools_list.py (see CONTRIBUTING.md) and read
// the difference.
TEST(BuildRegistryTest, EachPermissionListsTheGoldenTools) {
  const std::vector<ToolList> lists = program_tool_lists();
  const struct {
    bool allow_write;
    bool allow_delete;
    const char* golden;
  } cases[] = {
      {false, false, "tools_list_read.json"},
      // Deleting needs writing: the delete permission alone adds nothing.
      {false, true, "tools_list_read.json"},
      {true, false, "tools_list_write.json"},
      {true, true, "tools_list_write_delete.json"},
  };
  for (const auto& c : cases) {
    // Each permission pair builds a fresh registry from the same lists, and the listing is
    // requested with a default-constructed request context.
    const Json listed = handle_tool_list(build_registry(lists, c.allow_write, c.allow_delete),
                                         mcp::RequestContext{});
    const Json golden = Json::parse(golden_text(c.golden));
    // The names first and then each record, so that a failure names the tool that differs.
    ASSERT_EQ(tool_names(listed), tool_names(golden)) << c.golden;
    for (std::size_t i = 0; i < golden["tools"].size(); ++i) {
      EXPECT_EQ(listed["tools"][i].dump(), golden["tools"][i].dump()) << c.golden;
    }
    // The whole document is compared last, which also catches differences outside the tools array.
    EXPECT_EQ(listed.dump(), golden.dump()) << c.golden;
  }
}

TEST(BuildRegistryTest, ToolsOfOneParameterTypeShareOneSchema) {
  // Every permission is allowed so that all four tools named here are registered.
  const ToolRegistry registry = build_registry(program_tool_lists(), true, true);
  EXPECT_EQ(registry.find("list_builtin_reports")->tool.input_schema,
            registry.find("company_info")->tool.input_schema);
  EXPECT_EQ(registry.find("search_customers")->tool.input_schema,
            registry.find("search_items")->tool.input_schema);
}

// The listing is written once when the server is made; each answer is the listing a request of
// its protocol version would get, byte for byte.
TEST(BuildRegistryTest, TheListingWrittenAtStartIsTheListingOfEachVersion) {
  // All permissions are allowed so the listing is at its largest.
  McpServer server(ComWorker{}, build_registry(program_tool_lists(), true, true));
  // One pool thread runs each spawned handle coroutine; get() below blocks until that coroutine
  // has finished.
  asio::thread_pool pool(1);
  // No version at all, and several dated ones, must each get the same bytes as a direct
  // handle_tool_list for the same context.
  for (const char* version : {"", "2025-06-18", "2025-11-25", "2026-07-28", "2027-01-01"}) {
    mcp::RequestContext context;
    context.method = "tools/list";
    context.protocol_version = version;
    const mcp::Outcome answer =
        asio::co_spawn(pool, server.handle(context, Json()), asio::use_future).get();
    EXPECT_TRUE(std::holds_alternative<mcp::EncodedResult>(answer)) << version;
    // Both sides are encoded with the same id 3, so only the result part can differ.
    EXPECT_EQ(mcp::encode_response(Json(3), answer),
              mcp::encode_response(Json(3), handle_tool_list(server.registry(), context)))
        << version;
  }
  // join waits for the pool's thread once no work remains.
  pool.join();
}

TEST(BuildRegistryTest, NoListsRegisterNothing) {
  // An empty set of tool lists gives a registry with no routes, even with every permission
  // allowed.
  EXPECT_TRUE(build_registry({}, true, true).routes().empty());
}

TEST(InputSchemaTest, OnlyObjectSchemasServe) {
  // The empty schema is an object schema and passes. A non-object root type and a value that is
  // not a JSON object each fail with their own message.
  EXPECT_TRUE(check_input_schema(*empty_input_schema()).ok());
  const Status string_schema = check_input_schema(Json{{"type", "string"}});
  ASSERT_FALSE(string_schema.ok());
  EXPECT_EQ(string_schema.error().text(), "the root type is not \"object\"");
  const Status array_schema = check_input_schema(Json::array());
  ASSERT_FALSE(array_schema.ok());
  EXPECT_EQ(array_schema.error().text(), "the schema is not a JSON object");
}

// Runs one tools/call to its end on a private io_context.
mcp::Outcome call(const McpServer& server, Json params) {
  // A fresh io_context for each call keeps calls independent. run() returns only when no work is
  // left, so the future is ready by the time get() is called.
  asio::io_context io;
  auto future = asio::co_spawn(io, handle_tool_call(server, server.registry(), std::move(params)),
                               asio::use_future);
  io.run();
  return future.get();
}

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : server_(ComWorker{}, make_registry()) {}
  static ToolRegistry make_registry() {
    ToolRegistry registry;
    // run_query echoes its EchoParams, which lets the dispatch tests see how arguments were read.
    registry.add_route(declare_tool<EchoParams>({.name = "run_query",
                                                 .description = "echo",
                                                 .annotations = read_only_annotations(),
                                                 .permission = Permission::kRead},
                                                echo_body)
                           .route);
    registry.add_route(declare_tool<NoParams>({.name = "internal",
                                               .description = "fails",
                                               .annotations = read_only_annotations(),
                                               .permission = Permission::kRead},
                                              [](const McpServer&) -> ToolFuture {
                                                // The result holds a lone 0xFF byte, which is not
                                                // valid UTF-8, so writing the result as JSON fails
                                                // after the body returns.
                                                return ready(json_result(Json("\xFF")));
                                              })
                           .route);
    return registry;
  }
  McpServer server_;
};

TEST_F(DispatchTest, NamesMatchExactly) {
  // Names must match exactly. A case change, a trailing space, an empty name and an unknown name
  // all give -32602 "tool not found", with no data.
  for (const char* name : {"Run_query", "run_query ", "", "nothing"}) {
    const mcp::Outcome outcome = call(server_, Json{{"name", name}});
    const auto& error = std::get<mcp::RpcError>(outcome);
    EXPECT_EQ(error.code, -32602) << name;
    EXPECT_EQ(error.message, "tool not found") << name;
    EXPECT_FALSE(error.data) << name;
  }
}

TEST_F(DispatchTest, ArgumentsAreRead) {
  // max_rows is left out, so the echoed text shows the default 200. The tool's JSON comes back as
  // a text content item with isError false.
  const Json result = std::get<Json>(
      call(server_, Json::parse(R"({"name":"run_query","arguments":{"sql":"SELECT 1"}})")));
  EXPECT_EQ(result.dump(),
            R"({"content":[{"type":"text","text":"{\"sql\":\"SELECT 1\",\"max_rows\":200}"}],)"
            R"("isError":false})");
}

TEST_F(DispatchTest, ArgumentErrorsBecomeErrorResults) {
  // Bad arguments are not protocol errors: each becomes an ordinary result with isError true and
  // the reader's message as its text. Keys are case-sensitive, so "SQL" leaves sql missing; -1
  // fails the u64 range; and the first unknown key in the text is the one reported.
  const struct {
    const char* params;
    const char* text;
  } cases[] = {
      {R"({"name":"run_query"})", "failed to deserialize parameters: missing field `sql`"},
      {R"({"name":"run_query","arguments":{"SQL":"x"}})",
       "failed to deserialize parameters: missing field `sql`"},
      {R"({"name":"run_query","arguments":{"sql":"x","max_rows":-1}})",
       "failed to deserialize parameters: invalid value: integer `-1`, expected u64"},
      {R"({"name":"run_query","arguments":{"SQL":1,"sql":"SELECT 1","x":[1]}})",
       "failed to deserialize parameters: unknown field `SQL`, expected `sql` or `max_rows`"},
  };
  for (const auto& c : cases) {
    const Json result = std::get<Json>(call(server_, Json::parse(c.params)));
    EXPECT_EQ(result, (Json{{"content", Json::array({Json{{"type", "text"}, {"text", c.text}}})},
                            {"isError", true}}))
        << c.params;
  }
}

TEST_F(DispatchTest, OtherProtocolErrorsPassUnchanged) {
  // A failure after the tool body has run is not turned into an error result. The call ends with
  // the internal-error code -32603 and the serialization message.
  const mcp::Outcome outcome = call(server_, Json{{"name", "internal"}});
  const auto& error = std::get<mcp::RpcError>(outcome);
  EXPECT_EQ(error.code, -32603);
  EXPECT_EQ(error.message, "fail to serialize response to json");
}

TEST(DispatchConcurrencyTest, CallsInFlightAtOnceEachAnswerWhenDone) {
  // The first call can finish only after the second has started: with one call at a time this
  // would never end.
  std::promise<void> second_started;
  // A shared_future can be copied by value into the waiting coroutine, so that coroutine does not
  // depend on the lambda's captures.
  std::shared_future<void> started = second_started.get_future().share();
  // Counts invocations so the first call and the second take different paths.
  std::atomic<int> calls{0};
  ToolRegistry registry;
  registry.add_route(
      declare_tool<NoParams>({.name = "wait",
                              .description = "waits",
                              .annotations = read_only_annotations(),
                              .permission = Permission::kRead},
                             [&](const McpServer&) -> ToolFuture {
                               // The first call returns a coroutine that checks the future every
                               // millisecond through a timer. Each await gives the pool's single
                               // thread back, so the second call can run in between.
                               if (calls.fetch_add(1) == 0) {
                                 return [](std::shared_future<void> s) -> ToolFuture {
                                   auto executor = co_await asio::this_coro::executor;
                                   asio::steady_timer timer(executor);
                                   while (s.wait_for(std::chrono::seconds(0)) !=
                                          std::future_status::ready) {
                                     timer.expires_after(std::chrono::milliseconds(1));
                                     co_await timer.async_wait(asio::use_awaitable);
                                   }
                                   co_return json_result(Json("first"));
                                 }(started);
                               }
                               // The second call releases the first and then finishes at once.
                               second_started.set_value();
                               return ready(json_result(Json("second")));
                             })
          .route);
  McpServer server(ComWorker{}, std::move(registry));
  // With one thread, the first call can finish only if the pool runs the second call while the
  // first waits.
  asio::thread_pool pool(1);
  auto first = asio::co_spawn(
      pool, handle_tool_call(server, server.registry(), Json{{"name", "wait"}}), asio::use_future);
  auto second = asio::co_spawn(
      pool, handle_tool_call(server, server.registry(), Json{{"name", "wait"}}), asio::use_future);
  // Each future receives its own call's answer. The tool's JSON string is serialized into the text
  // field, hence the quotes around first and second.
  EXPECT_EQ(std::get<Json>(first.get())["content"][0]["text"], "\"first\"");
  EXPECT_EQ(std::get<Json>(second.get())["content"][0]["text"], "\"second\"");
  pool.join();
}

}  // namespace
}  // namespace tallyra
