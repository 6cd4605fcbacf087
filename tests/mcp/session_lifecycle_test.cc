// The lifecycle of a session: the initialisation phase, negotiation, and how serving ends.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace tallyra::mcp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// asked is the protocolVersion put in the initialize request, and agreed is the version the answer
// must carry.
struct NegotiationCase {
  std::string asked;
  std::string agreed;
};

class NegotiationTest : public ::testing::TestWithParam<NegotiationCase> {};

// The input holds only the initialize request, so its end right after counts as a good end. The
// answer is compared in full with initialize_answer, which also fixes its member order and the
// fake handler's info.
TEST_P(NegotiationTest, InitializeAnswersTheNegotiatedVersion) {
  FakeHandler handler;
  SessionRun run = run_session(handler, {initialize_request(GetParam().asked)});
  EXPECT_TRUE(run.end.ok);
  EXPECT_THAT(run.output, ElementsAre(initialize_answer(GetParam().agreed)));
}

// A known version comes back unchanged. Any other, whether later ("2026-07-28", the handler's own
// info.protocol_version, or "2099-01-01"), a near miss with a trailing space, or empty, gets the
// fallback "2025-11-25", so matching is exact.
INSTANTIATE_TEST_SUITE_P(Versions, NegotiationTest,
                         ::testing::Values(NegotiationCase{"2024-11-05", "2024-11-05"},
                                           NegotiationCase{"2025-03-26", "2025-03-26"},
                                           NegotiationCase{"2025-06-18", "2025-06-18"},
                                           NegotiationCase{"2025-11-25", "2025-11-25"},
                                           NegotiationCase{"2026-07-28", "2025-11-25"},
                                           NegotiationCase{"2099-01-01", "2025-11-25"},
                                           NegotiationCase{"2025-03-26 ", "2025-11-25"},
                                           NegotiationCase{"", "2025-11-25"}));

// Neither a missing params nor a non-string protocolVersion (7) stops the answer; both get the
// fallback. Only the first answer is compared word for word, and the second is only counted.
TEST(SessionLifecycleTest, InitializeWithoutVersionOrParamsGetsTheFallback) {
  FakeHandler handler;
  SessionRun run = run_session(
      handler,
      {R"({"jsonrpc":"2.0","id":"a","method":"initialize"})",
       R"({"jsonrpc":"2.0","id":"b","method":"initialize","params":{"protocolVersion":7}})"});
  EXPECT_TRUE(run.end.ok);
  ASSERT_EQ(run.output.size(), 2u);
  EXPECT_EQ(run.output[0], R"({"jsonrpc":"2.0","id":"a","result":{"protocolVersion":"2025-11-25",)"
                           R"("capabilities":{"tools":{}},"serverInfo":{"name":"demo",)"
                           R"("version":"1.2.3"},"instructions":"Use the tools.\nAsk first.\n"}})");
}

// Empty instructions leave that member out, and null capabilities are written as an empty object.
// The non-ASCII name comes back as raw UTF-8 rather than escaped.
TEST(SessionLifecycleTest, AbsentInstructionsAndCapabilitiesAreNotWrittenAsNull) {
  FakeHandler handler;
  handler.info.instructions = "";
  handler.info.capabilities = nullptr;
  handler.info.name = "Zählwerk 計";
  SessionRun run = run_session(handler, {initialize_request("2025-06-18", 4)});
  EXPECT_THAT(
      run.output,
      ElementsAre(R"({"jsonrpc":"2.0","id":4,"result":{"protocolVersion":"2025-06-18",)"
                  R"("capabilities":{},"serverInfo":{"name":"Zählwerk 計","version":"1.2.3"}}})"));
}

// The initialized notification gets no answer, and the end of input after it is a good end with an
// empty error.
TEST(SessionLifecycleTest, EndOfInputAfterInitializeEndsWell) {
  FakeHandler handler;
  SessionRun run =
      run_session(handler, {initialize_request("2025-06-18"),
                            R"({"jsonrpc":"2.0","method":"notifications/initialized"})"});
  EXPECT_TRUE(run.end.ok);
  EXPECT_EQ(run.end.error, "");
  EXPECT_THAT(run.output, ElementsAre(initialize_answer("2025-06-18")));
}

// The first input has no lines at all; the second has an empty line and then a notification.
// Neither brings an initialize request, so both end with the same error and nothing written.
TEST(SessionLifecycleTest, EndOfInputBeforeInitializeFails) {
  for (std::vector<std::string> input :
       {std::vector<std::string>{},
        std::vector<std::string>{"",
                                 R"({"jsonrpc":"2.0","method":"notifications/initialized"})"}}) {
    FakeHandler handler;
    SessionRun run = run_session(handler, input);
    EXPECT_FALSE(run.end.ok);
    EXPECT_EQ(run.end.error, "connection closed: initialize request");
    EXPECT_THAT(run.output, IsEmpty());
  }
}

// A request other than initialize ends serving at once and unanswered. lines_read of 1 shows that
// the initialize request after it was never read.
TEST(SessionLifecycleTest, AnotherRequestBeforeInitializeFailsTheInitialisation) {
  FakeHandler handler;
  MemoryTransport memory(
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", initialize_request("2025-06-18")});
  SessionRun run = run_session(handler, memory);
  EXPECT_FALSE(run.end.ok);
  EXPECT_EQ(run.end.error, "expected initialize request, got `tools/list`");
  EXPECT_THAT(run.output, IsEmpty());
  EXPECT_EQ(memory.lines_read(), 1u);
}

// A client of the stateless protocol (as Claude Code 2.1 is) discovers the server and then sends
// its requests, each stating its version, without any initialize.
TEST(SessionLifecycleTest, AStatelessClientNeedsNoInitialize) {
  FakeHandler handler;
  // The _meta entry states the version of each request, and the echoed "version" shows that it
  // reached the handler's context.
  const std::string meta =
      R"("params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}})";
  // The second request has its members in another order and the id 0, and it is still served.
  MemoryTransport memory(
      {R"({"jsonrpc":"2.0","id":"probe","method":"server/discover",)" + meta + "}",
       R"({"method":"tools/list",)" + meta + R"(,"jsonrpc":"2.0","id":0})",
       R"({"jsonrpc":"2.0","id":1,"method":"tools/call",)" + meta + "}"});
  SessionRun run = run_session(handler, memory);
  EXPECT_TRUE(run.end.ok) << run.end.error;
  ASSERT_EQ(run.output.size(), 3u);
  // Only the discovery answer's place is fixed. The two calls may be answered in either order, so
  // one echo is found with Contains.
  EXPECT_THAT(run.output[0], ::testing::StartsWith(R"({"jsonrpc":"2.0","id":"probe","result":)"));
  EXPECT_THAT(run.output, ::testing::Contains(
                              R"({"jsonrpc":"2.0","id":0,"result":{"method":"tools/list",)"
                              R"("version":"2026-07-28","params":{"_meta":)"
                              R"({"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}}})"));
  EXPECT_EQ(memory.lines_read(), 3u);
}

// Before initialize, no answer is written for the notification, the response with id 3 or the
// blank line. A plain ping gets {}, but a ping stating 2026-07-28 is refused with -32601. "{oops"
// gets a parse error with a null id. Discovery lists the supported versions. Answers come out in
// input order.
TEST(SessionLifecycleTest, BeforeInitializePingAndDiscoveryAreAnsweredAndTheRestIgnored) {
  FakeHandler handler;
  SessionRun run = run_session(
      handler,
      {R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})",
       R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
       R"({"jsonrpc":"2.0","id":2,"method":"ping","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
       R"({"jsonrpc":"2.0","id":3,"result":{}})", "{oops",
       R"({"jsonrpc":"2.0","id":4,"method":"server/discover"})", "   ",
       initialize_request("2025-03-26", 5)});
  EXPECT_TRUE(run.end.ok);
  EXPECT_THAT(
      run.output,
      ElementsAre(
          R"({"jsonrpc":"2.0","id":1,"result":{}})",
          R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"ping"}})",
          R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})",
          R"({"jsonrpc":"2.0","id":4,"result":{"protocolVersion":"2026-07-28",)"
          R"("supportedVersions":["2024-11-05","2025-03-26","2025-06-18","2025-11-25","2026-07-28"],)"
          R"("capabilities":{"tools":{}},"serverInfo":{"name":"demo","version":"1.2.3"},)"
          R"("instructions":"Use the tools.\nAsk first.\n"}})",
          initialize_answer("2025-03-26", 5)));
}

// The second initialize is answered with its own negotiated version, "2025-11-25".
TEST(SessionLifecycleTest, ASecondInitializeIsAnsweredAndKeepsTheFirstAskedVersion) {
  FakeHandler handler;
  SessionRun run = run_session(
      handler, {initialize_request("2025-06-18", 1), initialize_request("2026-07-28", 2)});
  ASSERT_EQ(run.output.size(), 2u);
  EXPECT_EQ(run.output[1], initialize_answer("2025-11-25", 2));

  // Had the second request changed the attributed version, this ping would be refused.
  FakeHandler again;
  // A fresh handler and the same two initializes, now followed by a ping. The ping is answered
  // only if the session still holds the first asked version, "2025-06-18".
  run =
      run_session(again, {initialize_request("2025-06-18", 1), initialize_request("2026-07-28", 2),
                          R"({"jsonrpc":"2.0","id":3,"method":"ping"})"});
  EXPECT_THAT(run.output, ::testing::Contains(R"({"jsonrpc":"2.0","id":3,"result":{}})"));
}

// fail_writes makes the write return false before anything is captured, so the initialize answer
// is lost and serving fails with the write error.
TEST(SessionLifecycleTest, AFailedWriteOfTheInitializeAnswerFailsTheInitialisation) {
  FakeHandler handler;
  MemoryTransport memory({initialize_request("2025-06-18")});
  memory.fail_writes = true;
  SessionRun run = run_session(handler, memory);
  EXPECT_FALSE(run.end.ok);
  EXPECT_EQ(run.end.error, "connection closed: failed to write response");
}

TEST(SessionLifecycleTest, AFailedWriteWhileServingEndsTheServiceWell) {
  // The input never ends: serving returns only because reading stops once the output is gone.
  FakeHandler handler;
  // "not json" needs a parse-error answer after the initialize answer, and endless then adds pings
  // without end.
  MemoryTransport memory({initialize_request("2025-06-18"), "not json"});
  memory.endless = true;
  // Set after the first captured line, the initialize answer, so every later write fails
  // uncaptured. Serving still ends ok, since a lost output after initialisation is a good end.
  memory.on_write = [&memory](std::string_view) { memory.fail_writes = true; };
  SessionRun run = run_session(handler, memory);
  EXPECT_TRUE(run.end.ok);
  EXPECT_THAT(run.output, ElementsAre(initialize_answer("2025-06-18")));
}

}  // namespace
}  // namespace tallyra::mcp
