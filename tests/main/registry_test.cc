// The registry assembly with test-only routes: gating, listing order, argument errors and calls in
// flight at the same time.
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

#include "main/build_server.h"
#include "mcp/response.h"
#include "server/dispatch.h"
#include "server/route.h"
#include "server/tool_result.h"

namespace tallyra {
namespace {

struct EchoParams {
  std::string sql;
  std::uint64_t max_rows = 200;
};
inline auto declare(params::Type<EchoParams>) {
  return params::record<EchoParams>(
      "EchoParams", params::required("sql", &EchoParams::sql).describe("The text to echo."),
      params::with_default("max_rows", &EchoParams::max_rows));
}

ToolFuture echo_body(EchoParams p, const McpServer&) {
  Json value = Json::object();
  value["sql"] = p.sql;
  value["max_rows"] = p.max_rows;
  co_return json_result(std::move(value));
}

ToolFuture fixed_body(const McpServer&) { co_return json_result(Json("done")); }

ToolRegistry fake_router(std::initializer_list<const char*> names) {
  ToolRegistry registry;
  for (const char* name : names) {
    registry.add_route(
        ToolRoute{Tool{name, "test tool", empty_input_schema(), read_only_annotations()},
                  std::make_shared<const RouteFn>(no_params_route(fixed_body))});
  }
  return registry;
}

ToolModules fake_modules() {
  ToolModules m;
  m.read_tools_router = [] {
    return fake_router({"account_ledger", "statement", "balance_sheet", "aging", "company_info",
                        "list_tables", "describe_table", "run_query", "search_customers",
                        "search_suppliers", "search_items", "outstanding_invoices", "gl_balances",
                        "profit_and_loss", "sales_summary"});
  };
  m.record_read_router = [] {
    return fake_router({"list_record_types", "describe_record_type", "get_record"});
  };
  m.writes_router = [] {
    return fake_router({"create_customer", "create_sales_invoice", "create_customer_payment"});
  };
  m.record_write_router = [] {
    return fake_router({"create_record", "update_record", "cancel_document"});
  };
  m.reports_router = [] { return fake_router({"list_builtin_reports", "run_builtin_report"}); };
  m.export_pdf_route = no_params_route(fixed_body);
  m.delete_record_route = no_params_route(fixed_body);
  return m;
}

std::vector<std::string> listed_names(const ToolRegistry& registry) {
  const Json listing = handle_tool_list(registry, mcp::RequestContext{});
  std::vector<std::string> names;
  for (const Json& tool : listing["tools"]) names.push_back(tool["name"]);
  return names;
}

const std::vector<std::string> kAllTools = {"account_ledger",
                                            "aging",
                                            "balance_sheet",
                                            "cancel_document",
                                            "company_info",
                                            "create_customer",
                                            "create_customer_payment",
                                            "create_record",
                                            "create_sales_invoice",
                                            "delete_record",
                                            "describe_record_type",
                                            "describe_table",
                                            "export_pdf",
                                            "get_record",
                                            "gl_balances",
                                            "list_builtin_reports",
                                            "list_record_types",
                                            "list_tables",
                                            "outstanding_invoices",
                                            "profit_and_loss",
                                            "run_builtin_report",
                                            "run_query",
                                            "sales_summary",
                                            "search_customers",
                                            "search_items",
                                            "search_suppliers",
                                            "statement",
                                            "update_record"};

std::vector<std::string> without(std::vector<std::string> names,
                                 std::initializer_list<std::string> removed) {
  std::erase_if(names, [&](const std::string& n) {
    return std::find(removed.begin(), removed.end(), n) != removed.end();
  });
  return names;
}

TEST(BuildRegistryTest, PermissionsGateTheWritingTools) {
  const ToolModules modules = fake_modules();
  const auto writing = {std::string("cancel_document"),         std::string("create_customer"),
                        std::string("create_customer_payment"), std::string("create_record"),
                        std::string("create_sales_invoice"),    std::string("update_record")};
  const std::vector<std::string> read_only = without(kAllTools, writing);
  std::vector<std::string> read_only_without_delete = without(read_only, {"delete_record"});

  EXPECT_EQ(listed_names(build_registry(modules, true, true)), kAllTools);
  EXPECT_EQ(listed_names(build_registry(modules, true, false)),
            without(kAllTools, {"delete_record"}));
  EXPECT_EQ(listed_names(build_registry(modules, false, false)), read_only_without_delete);
  EXPECT_EQ(read_only_without_delete.size(), 21u);
  // Deleting is tested on its own, whatever writing is.
  EXPECT_EQ(listed_names(build_registry(modules, false, true)), read_only);
}

TEST(BuildRegistryTest, DeclaredToolRecordsAndSharedSchemas) {
  const ToolRegistry registry = build_registry(fake_modules(), true, true);
  EXPECT_EQ(
      tool_record_json(registry.find("export_pdf")->tool).dump(),
      R"({"name":"export_pdf","description":"Save a printable PDF of any document (invoice, )"
      R"(quotation, order, delivery order, credit note, payment, journal...) with the company )"
      R"(letterhead, line items and totals, into the user's Documents\\Tallyra Connector )"
      R"(folder, and open it. Returns the file path.","inputSchema":{"type":"object",)"
      R"("properties":{"record_type":{"type":"string","description":"Record type of a )"
      R"(document, e.g. SL_IV, SL_QT, SL_DO, AR_PM, PH_PO."},"doc_no":{"type":"string",)"
      R"("description":"Document number, e.g. IV-00012."},"open":{"type":"boolean",)"
      R"("description":"Open the file after saving (default true).","default":true}},)"
      R"("required":["record_type","doc_no"],"additionalProperties":false,)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema","title":"ExportParams"},)"
      R"("annotations":{"readOnlyHint":false,"destructiveHint":false,"idempotentHint":true,)"
      R"("openWorldHint":false}})");
  EXPECT_EQ(tool_record_json(registry.find("delete_record")->tool)["annotations"].dump(),
            R"({"readOnlyHint":false,"destructiveHint":true,"idempotentHint":false,)"
            R"("openWorldHint":false})");
  EXPECT_EQ(registry.find("list_builtin_reports")->tool.input_schema,
            registry.find("company_info")->tool.input_schema);
}

// The listing is written once when the server is made; each answer is the listing a request of
// its protocol version would get, byte for byte.
TEST(BuildRegistryTest, TheListingWrittenAtStartIsTheListingOfEachVersion) {
  McpServer server(ComWorker{}, build_registry(fake_modules(), true, true));
  asio::thread_pool pool(1);
  for (const char* version : {"", "2025-06-18", "2025-11-25", "2026-07-28", "2027-01-01"}) {
    mcp::RequestContext context;
    context.method = "tools/list";
    context.protocol_version = version;
    const mcp::Outcome answer =
        asio::co_spawn(pool, server.handle(context, Json()), asio::use_future).get();
    EXPECT_TRUE(std::holds_alternative<mcp::EncodedResult>(answer)) << version;
    EXPECT_EQ(mcp::encode_response(Json(3), answer),
              mcp::encode_response(Json(3), handle_tool_list(server.registry(), context)))
        << version;
  }
  pool.join();
}

TEST(BuildRegistryTest, ModulesMissingFromTheBuildRegisterNothing) {
  EXPECT_TRUE(build_registry(ToolModules{}, true, true).routes().empty());
}

TEST(InputSchemaTest, OnlyObjectSchemasServe) {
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
    registry.add_route(
        ToolRoute{Tool{"run_query", "echo", input_schema_of<EchoParams>(), read_only_annotations()},
                  std::make_shared<const RouteFn>(params_route<EchoParams>(echo_body))});
    registry.add_route(ToolRoute{
        Tool{"internal", "fails", empty_input_schema(), read_only_annotations()},
        std::make_shared<const RouteFn>(no_params_route(
            [](const McpServer&) -> ToolFuture { return ready(json_result(Json("\xFF"))); }))});
    return registry;
  }
  McpServer server_;
};

TEST_F(DispatchTest, NamesMatchExactly) {
  for (const char* name : {"Run_query", "run_query ", "", "nothing"}) {
    const mcp::Outcome outcome = call(server_, Json{{"name", name}});
    const auto& error = std::get<mcp::RpcError>(outcome);
    EXPECT_EQ(error.code, -32602) << name;
    EXPECT_EQ(error.message, "tool not found") << name;
    EXPECT_FALSE(error.data) << name;
  }
}

TEST_F(DispatchTest, ArgumentsAreRead) {
  const Json result = std::get<Json>(
      call(server_, Json::parse(R"({"name":"run_query","arguments":{"sql":"SELECT 1"}})")));
  EXPECT_EQ(result.dump(),
            R"({"content":[{"type":"text","text":"{\"sql\":\"SELECT 1\",\"max_rows\":200}"}],)"
            R"("isError":false})");
}

TEST_F(DispatchTest, ArgumentErrorsBecomeErrorResults) {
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
  const mcp::Outcome outcome = call(server_, Json{{"name", "internal"}});
  const auto& error = std::get<mcp::RpcError>(outcome);
  EXPECT_EQ(error.code, -32603);
  EXPECT_EQ(error.message, "fail to serialize response to json");
}

TEST(DispatchConcurrencyTest, CallsInFlightAtOnceEachAnswerWhenDone) {
  // The first call can finish only after the second has started: with one call at a time this
  // would never end.
  std::promise<void> second_started;
  std::shared_future<void> started = second_started.get_future().share();
  std::atomic<int> calls{0};
  ToolRegistry registry;
  registry.add_route(ToolRoute{
      Tool{"wait", "waits", empty_input_schema(), read_only_annotations()},
      std::make_shared<const RouteFn>(no_params_route([&](const McpServer&) -> ToolFuture {
        if (calls.fetch_add(1) == 0) {
          return [](std::shared_future<void> s) -> ToolFuture {
            auto executor = co_await asio::this_coro::executor;
            asio::steady_timer timer(executor);
            while (s.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
              timer.expires_after(std::chrono::milliseconds(1));
              co_await timer.async_wait(asio::use_awaitable);
            }
            co_return json_result(Json("first"));
          }(started);
        }
        second_started.set_value();
        return ready(json_result(Json("second")));
      }))});
  McpServer server(ComWorker{}, std::move(registry));
  asio::thread_pool pool(1);
  auto first = asio::co_spawn(
      pool, handle_tool_call(server, server.registry(), Json{{"name", "wait"}}), asio::use_future);
  auto second = asio::co_spawn(
      pool, handle_tool_call(server, server.registry(), Json{{"name", "wait"}}), asio::use_future);
  EXPECT_EQ(std::get<Json>(first.get())["content"][0]["text"], "\"first\"");
  EXPECT_EQ(std::get<Json>(second.get())["content"][0]["text"], "\"second\"");
  pool.join();
}

}  // namespace
}  // namespace tallyra
