// What a serving session answers: the standard answers, the handler's answers, and malformed
// input. Request tasks may finish in any order, so answers are compared as a set.
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "session_fixture.h"

namespace tallyra::mcp {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// The answers after the initialize answer, which must come first.
std::vector<std::string> answers_after_initialize(const SessionRun& run,
                                                  const std::string& version) {
  // The run must end without error, and its first line must be the initialize answer for the
  // agreed version. Empty output returns no answers rather than reading past the start.
  EXPECT_TRUE(run.end.ok) << run.end.error;
  EXPECT_FALSE(run.output.empty());
  if (run.output.empty()) return {};
  EXPECT_EQ(run.output.front(), initialize_answer(version));
  // Only the first line is dropped; the rest keep the session's output order for callers that
  // expect a single answer.
  return {run.output.begin() + 1, run.output.end()};
}

std::vector<std::string> serve_after_initialize(FakeHandler& handler, const std::string& asked,
                                                const std::string& agreed,
                                                std::vector<std::string> requests) {
  // Initialize is put first because every caller checks its answers after the initialize answer.
  requests.insert(requests.begin(), initialize_request(asked));
  return answers_after_initialize(run_session(handler, std::move(requests)), agreed);
}

// One ping scenario: the version asked at initialize, the ping's own _meta version, and the result
// or error member expected in its answer.
struct PingCase {
  std::string asked;     // at initialize
  std::string meta;      // the request's own version; empty for none
  std::string expected;  // the answer's member after the id
};

class PingTest : public ::testing::TestWithParam<PingCase> {};

TEST_P(PingTest, PingIsAnsweredByTheAttributedVersion) {
  const PingCase& c = GetParam();
  // With no meta, the ping has no params member at all; otherwise params holds only the namespaced
  // version under _meta.
  std::string params =
      c.meta.empty()
          ? ""
          : R"(,"params":{"_meta":{"io.modelcontextprotocol/protocolVersion":")" + c.meta + "\"}}";
  FakeHandler handler;
  // The agreed version follows a plain text comparison: an asked version that sorts before the
  // bound is agreed as asked, and any later one is agreed as the fixed older version.
  std::vector<std::string> answers =
      serve_after_initialize(handler, c.asked, c.asked < "2026" ? c.asked : "2025-11-25",
                             {R"({"jsonrpc":"2.0","id":1,"method":"ping")" + params + "}"});
  EXPECT_THAT(answers, ElementsAre(R"({"jsonrpc":"2.0","id":1,)" + c.expected + "}"));
}

// A refused ping gets method-not-found, with the method name as the message.
const char kPong[] = R"("result":{})";
const char kNoPing[] = R"("error":{"code":-32601,"message":"ping"})";

// In these cases ping is refused when the attributed version is the newest known one or sorts
// after it. A ping's own version overrides the one asked at initialize in both directions, and a
// text such as 1.0 is still answered.
INSTANTIATE_TEST_SUITE_P(Versions, PingTest,
                         ::testing::Values(PingCase{"2024-11-05", "", kPong},
                                           PingCase{"2025-11-25", "", kPong},
                                           PingCase{"2026-07-28", "", kNoPing},
                                           PingCase{"2027-01-01", "", kNoPing},
                                           PingCase{"2025-06-18", "2026-07-28", kNoPing},
                                           PingCase{"2026-07-28", "2025-06-18", kPong},
                                           PingCase{"2026-07-28", "1.0", kPong}));

TEST(SessionAnswersTest, PingWithoutAnyVersionIsAnswered) {
  FakeHandler handler;
  // Neither initialize nor the ping names a version, yet both get an answer, and the ping's answer
  // is an empty result.
  SessionRun run = run_session(handler, {R"({"jsonrpc":"2.0","id":0,"method":"initialize"})",
                                         R"({"jsonrpc":"2.0","id":1,"method":"ping"})"});
  ASSERT_EQ(run.output.size(), 2u);
  EXPECT_EQ(run.output[1], R"({"jsonrpc":"2.0","id":1,"result":{}})");
}

TEST(SessionAnswersTest, UnknownMethodsAreNotFoundUnderTheirOwnName) {
  FakeHandler handler;
  // Method names match exactly, so a changed case or a trailing space makes a method unknown. Each
  // error message repeats the name as sent, including an empty name and non-ASCII text.
  std::vector<std::string> answers = serve_after_initialize(
      handler, "2025-06-18", "2025-06-18",
      {R"({"jsonrpc":"2.0","id":1,"method":"prompts/list"})",
       R"({"jsonrpc":"2.0","id":"r","method":"resources/read","params":{"uri":"file:///x"}})",
       R"({"jsonrpc":"2.0","id":3,"method":"Tools/List "})",
       R"({"jsonrpc":"2.0","id":4,"method":"no such/método"})",
       R"({"jsonrpc":"2.0","id":5,"method":""})"});
  EXPECT_THAT(
      answers,
      UnorderedElementsAre(
          R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"prompts/list"}})",
          R"({"jsonrpc":"2.0","id":"r","error":{"code":-32601,"message":"resources/read"}})",
          R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Tools/List "}})",
          R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"no such/método"}})",
          R"({"jsonrpc":"2.0","id":5,"error":{"code":-32601,"message":""}})"));
}

TEST(SessionAnswersTest, DiscoveryListsEveryKnownVersion) {
  FakeHandler handler;
  std::vector<std::string> answers =
      serve_after_initialize(handler, "2025-06-18", "2025-06-18",
                             {R"({"jsonrpc":"2.0","id":1,"method":"server/discover"})"});
  // Discovery gives the newest known version and every known version in order, together with the
  // capabilities, server info and instructions written in full.
  EXPECT_THAT(answers,
              ElementsAre(R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2026-07-28",)"
                          R"("supportedVersions":["2024-11-05","2025-03-26","2025-06-18",)"
                          R"("2025-11-25","2026-07-28"],"capabilities":{"tools":{}},)"
                          R"("serverInfo":{"name":"demo","version":"1.2.3"},)"
                          R"("instructions":"Use the tools.\nAsk first.\n"}})"));
}

TEST(SessionAnswersTest, HandledMethodsGoToTheHandlerWithTheAttributedVersion) {
  FakeHandler handler;
  // Initialize asks for the newest version but is agreed on an older one. The handler still sees
  // the asked version unless the request's own _meta names another. Params reach it as sent, with
  // member order kept, or as null when absent.
  std::vector<std::string> answers = serve_after_initialize(
      handler, "2026-07-28", "2025-11-25",
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})",
       R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"x","arguments":{"b":1,"a":2}}})",
       R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"}}})"});
  EXPECT_THAT(
      answers,
      UnorderedElementsAre(
          R"({"jsonrpc":"2.0","id":1,"result":{"method":"tools/list","version":"2026-07-28","params":null}})",
          R"({"jsonrpc":"2.0","id":2,"result":{"method":"tools/call","version":"2026-07-28","params":{"name":"x","arguments":{"b":1,"a":2}}}})",
          R"({"jsonrpc":"2.0","id":3,"result":{"method":"tools/list","version":"2025-06-18","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"}}}})"));
}

TEST(SessionAnswersTest, AnswersKnownAtOnceNeedNoTaskAndLargeOnesArriveWhole) {
  FakeHandler handler;
  // Large enough to be written from where it lies, not copied.
  const auto listing = std::make_shared<const std::string>(R"({"tools":[{"name":")" +
                                                           std::string(100000, 'x') + R"("}]})");
  // tools/list is answered without a task. Requests attributed to the older version get an empty
  // listing, and the rest get the shared encoded listing. Returning nullopt leaves every other
  // method to on_handle.
  handler.on_at_once = [&listing](const RequestContext& context,
                                  const Json&) -> std::optional<Outcome> {
    if (context.method != "tools/list") return std::nullopt;
    if (context.protocol_version == "2025-06-18") return Json::parse(R"({"tools":[]})");
    // The encoded bytes are placed between the answer's own bytes as they are, without being
    // parsed again.
    return EncodedResult{listing};
  };
  std::atomic<int> handled_lists = 0;
  handler.on_handle = [&handled_lists](const RequestContext& context,
                                       Json) -> asio::awaitable<Outcome> {
    if (context.method == "tools/list") ++handled_lists;
    co_return Json::parse(R"({"called":true})");
  };
  std::vector<std::string> answers = serve_after_initialize(
      handler, "2026-07-28", "2025-11-25",
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})",
       R"({"jsonrpc":"2.0","id":2,"method":"tools/call"})",
       R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"}}})",
       R"({"jsonrpc":"2.0","id":"four","method":"tools/list"})"});
  // No tools/list reached on_handle, so an at-once answer replaces the handler's task, while
  // tools/call still goes through it.
  EXPECT_EQ(handled_lists, 0);
  // Each tools/list answer without its own version carries the whole 100000-character listing
  // unchanged, including the one with a string id.
  EXPECT_THAT(answers,
              UnorderedElementsAre(R"({"jsonrpc":"2.0","id":1,"result":)" + *listing + "}",
                                   R"({"jsonrpc":"2.0","id":2,"result":{"called":true}})",
                                   R"({"jsonrpc":"2.0","id":3,"result":{"tools":[]}})",
                                   R"({"jsonrpc":"2.0","id":"four","result":)" + *listing + "}"));
}

TEST(SessionAnswersTest, HandlerErrorsAreWrittenWithDataOnlyWhenPresent) {
  FakeHandler handler;
  handler.on_handle = [](const RequestContext& context, Json) -> asio::awaitable<Outcome> {
    // An error without data has no data member. One with data writes it with member order kept and
    // non-ASCII text raw.
    if (context.id == 1) co_return RpcError{-32602, "tool not found", std::nullopt};
    co_return RpcError{-32000, "busy", Json::parse(R"({"z":1,"a":"ü"})")};
  };
  std::vector<std::string> answers =
      serve_after_initialize(handler, "2025-06-18", "2025-06-18",
                             {R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})",
                              R"({"jsonrpc":"2.0","id":2,"method":"tools/call"})"});
  EXPECT_THAT(
      answers,
      UnorderedElementsAre(
          R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"tool not found"}})",
          R"({"jsonrpc":"2.0","id":2,"error":{"code":-32000,"message":"busy","data":{"z":1,"a":"ü"}}})"));
}

TEST(SessionAnswersTest, ResultsAreCompactWithNonAsciiWrittenRaw) {
  FakeHandler handler;
  handler.on_handle = [](const RequestContext&, Json) -> asio::awaitable<Outcome> {
    // The escaped quotes, the newline and the control character stay escaped. The non-ASCII text
    // and 1.5 are written as they are, with no spaces added.
    co_return Json::parse(
        R"({"content":[{"type":"text","text":"Syarikat 株式会社 \"ÄÖ\"\n\u0001"}],"isError":false,"n":1.5})");
  };
  std::vector<std::string> answers =
      serve_after_initialize(handler, "2025-06-18", "2025-06-18",
                             {R"({"jsonrpc":"2.0","id":"αβ","method":"tools/call"})"});
  EXPECT_THAT(
      answers,
      ElementsAre(R"({"jsonrpc":"2.0","id":"αβ","result":{"content":[{"type":"text",)"
                  R"("text":"Syarikat 株式会社 \"ÄÖ\"\n\u0001"}],"isError":false,"n":1.5}})"));
}

TEST(SessionAnswersTest, AResultThatIsNotUtf8IsASerializationError) {
  FakeHandler handler;
  handler.on_handle = [](const RequestContext&, Json) -> asio::awaitable<Outcome> {
    Json result = Json::object();
    // The byte 0xFF makes the text invalid UTF-8. Its request gets an internal error whose data
    // names the byte and its index 2, and the later ping is still answered.
    result["text"] = std::string("ok\xff");
    co_return result;
  };
  std::vector<std::string> answers =
      serve_after_initialize(handler, "2025-06-18", "2025-06-18",
                             {R"({"jsonrpc":"2.0","id":7,"method":"tools/call"})",
                              R"({"jsonrpc":"2.0","id":8,"method":"ping"})"});
  EXPECT_THAT(
      answers,
      UnorderedElementsAre(
          R"({"jsonrpc":"2.0","id":7,"error":{"code":-32603,"message":"fail to serialize response to json",)"
          R"("data":{"reason":"[json.exception.type_error.316] invalid UTF-8 byte at index 2: 0xFF"}}})",
          R"({"jsonrpc":"2.0","id":8,"result":{}})"));
}

TEST(SessionAnswersTest, AFaultInAHandlerStaysWithItsRequest) {
  FakeHandler handler;
  handler.on_handle = [](const RequestContext& context, Json) -> asio::awaitable<Outcome> {
    // One request throws before its first suspension and another throws after a timer wait. Either
    // way, only that request gets Internal error, and ids 3 and 4 are answered normally.
    if (context.id == 1) throw std::runtime_error("before the first wait");
    asio::steady_timer timer(co_await asio::this_coro::executor);
    timer.expires_after(std::chrono::milliseconds(1));
    co_await timer.async_wait(asio::use_awaitable);
    if (context.id == 2) throw std::runtime_error("after a wait");
    co_return Json::object();
  };
  std::vector<std::string> answers =
      serve_after_initialize(handler, "2025-06-18", "2025-06-18",
                             {R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})",
                              R"({"jsonrpc":"2.0","id":2,"method":"tools/call"})",
                              R"({"jsonrpc":"2.0","id":3,"method":"tools/call"})",
                              R"({"jsonrpc":"2.0","id":4,"method":"ping"})"});
  EXPECT_THAT(
      answers,
      UnorderedElementsAre(
          R"({"jsonrpc":"2.0","id":1,"error":{"code":-32603,"message":"Internal error"}})",
          R"({"jsonrpc":"2.0","id":2,"error":{"code":-32603,"message":"Internal error"}})",
          R"({"jsonrpc":"2.0","id":3,"result":{}})", R"({"jsonrpc":"2.0","id":4,"result":{}})"));
}

TEST(SessionAnswersTest, AHandlerThatThrowsInsteadOfReturningItsTaskIsContained) {
  FakeHandler handler;
  handler.on_handle = [](const RequestContext&, Json) -> asio::awaitable<Outcome> {
    // The throw stays with id 1, which gets Internal error, while the ping alongside it is
    // answered.
    throw std::logic_error("no task at all");
  };
  std::vector<std::string> answers =
      serve_after_initialize(handler, "2025-06-18", "2025-06-18",
                             {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})",
                              R"({"jsonrpc":"2.0","id":2,"method":"ping"})"});
  EXPECT_THAT(answers,
              UnorderedElementsAre(
                  R"({"jsonrpc":"2.0","id":1,"error":{"code":-32603,"message":"Internal error"}})",
                  R"({"jsonrpc":"2.0","id":2,"result":{}})"));
}

TEST(SessionAnswersTest, NotificationsAndResponsesGetNoAnswer) {
  std::atomic<int> handled = 0;
  FakeHandler handler;
  handler.on_handle = [&handled](const RequestContext&, Json) -> asio::awaitable<Outcome> {
    ++handled;
    co_return Json::object();
  };
  // Messages without an id, even for a handled method, get no answer and never reach the handler.
  // So do the client's own results and errors.
  std::vector<std::string> answers = serve_after_initialize(
      handler, "2025-06-18", "2025-06-18",
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
       R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"x"}})",
       R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})",
       R"({"jsonrpc":"2.0","id":1,"result":{}})",
       R"({"jsonrpc":"2.0","id":2,"error":{"code":-1,"message":"no"}})"});
  EXPECT_THAT(answers, ::testing::IsEmpty());
  EXPECT_EQ(handled, 0);
}

struct MalformedCase {
  std::string line;
  std::string answer;
};

// Names each case by its quoted line in test output.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.line); }

class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

// A parse error carries a null id, since no id could be read from the line.
const char kParseErrorAnswer[] =
    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})";

std::string invalid_request_answer(const std::string& id) {
  return R"({"jsonrpc":"2.0","id":)" + id +
         R"(,"error":{"code":-32600,"message":"Invalid Request"}})";
}

// Each case line gets at most one answer, and the ping sent after it is always answered; an empty
// expected answer means the line gets none.
TEST_P(MalformedTest, IsAnsweredAndTheServiceGoesOn) {
  const MalformedCase& c = GetParam();
  FakeHandler handler;
  SessionRun run = run_session(handler, {initialize_request("2025-06-18"), c.line,
                                         R"({"jsonrpc":"2.0","id":"after","method":"ping"})"});
  std::vector<std::string> answers = answers_after_initialize(run, "2025-06-18");
  std::vector<std::string> expected = {R"({"jsonrpc":"2.0","id":"after","result":{}})"};
  if (!c.answer.empty()) expected.push_back(c.answer);
  EXPECT_THAT(answers, UnorderedElementsAreArray(expected));
}

// The first five lines are parse errors. The following ones parse but are not valid requests.
// Their Invalid Request answer repeats the id only when it is a number or a string, and is null
// otherwise. The last two cases echo a fractional id and a very long numeric id digit for digit,
// and accept null or array params.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedTest,
    ::testing::Values(
        MalformedCase{"{oops", kParseErrorAnswer},
        MalformedCase{R"({"jsonrpc":"2.0","id":1,"method":"ping"} x)", kParseErrorAnswer},
        MalformedCase{"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"p\xffng\"}", kParseErrorAnswer},
        MalformedCase{"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xed\xa0\x80\"}",
                      kParseErrorAnswer},
        MalformedCase{R"({"jsonrpc":"2.0","id":1,"method":"\ud800"})", kParseErrorAnswer},
        MalformedCase{"42", invalid_request_answer("null")},
        MalformedCase{R"("ping")", invalid_request_answer("null")},
        MalformedCase{"[]", invalid_request_answer("null")},
        MalformedCase{R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])",
                      invalid_request_answer("null")},
        MalformedCase{"{}", invalid_request_answer("null")},
        MalformedCase{R"({"jsonrpc":"2.0"})", invalid_request_answer("null")},
        MalformedCase{R"({"jsonrpc":"1.0","id":5,"method":"ping"})", invalid_request_answer("5")},
        MalformedCase{R"({"jsonrpc":2.0,"id":"s","method":"ping"})",
                      invalid_request_answer("\"s\"")},
        MalformedCase{R"({"id":6,"method":"ping"})", invalid_request_answer("6")},
        MalformedCase{R"({"jsonrpc":"2.0","id":7,"method":12})", invalid_request_answer("7")},
        MalformedCase{R"({"jsonrpc":"2.0","id":8,"method":null})", invalid_request_answer("8")},
        MalformedCase{R"({"jsonrpc":"2.0","id":true,"method":"ping"})",
                      invalid_request_answer("null")},
        MalformedCase{R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
                      invalid_request_answer("null")},
        MalformedCase{R"({"jsonrpc":"2.0","id":[1],"method":"ping"})",
                      invalid_request_answer("null")},
        MalformedCase{R"({"jsonrpc":"2.0","id":{},"method":"ping"})",
                      invalid_request_answer("null")},
        MalformedCase{R"({"jsonrpc":"2.0","id":9,"method":"ping","params":"x"})",
                      invalid_request_answer("9")},
        MalformedCase{R"({"jsonrpc":"2.0","id":10})", invalid_request_answer("10")},
        // Blank lines, a trailing carriage return, a leading byte order mark and the client's
        // responses are not malformed.
        MalformedCase{"", ""}, MalformedCase{" \t ", ""}, MalformedCase{"\r", ""},
        MalformedCase{R"({"jsonrpc":"2.0","id":11,"result":{}})", ""},
        MalformedCase{"{\"jsonrpc\":\"2.0\",\"id\":12,\"method\":\"ping\"}\r",
                      R"({"jsonrpc":"2.0","id":12,"result":{}})"},
        MalformedCase{"\xef\xbb\xbf{\"jsonrpc\":\"2.0\",\"id\":13,\"method\":\"ping\"}",
                      R"({"jsonrpc":"2.0","id":13,"result":{}})"},
        MalformedCase{R"({"jsonrpc":"2.0","id":-3.5,"method":"ping","params":null})",
                      R"({"jsonrpc":"2.0","id":-3.5,"result":{}})"},
        MalformedCase{R"({"jsonrpc":"2.0","id":18446744073709551615,"method":"ping","params":[]})",
                      R"({"jsonrpc":"2.0","id":18446744073709551615,"result":{}})"}));

TEST(SessionAnswersTest, DeeplyNestedInputIsRefusedAndDoesNotEndTheService) {
  // Refused whole, before it is parsed: a request nested this deeply is not answered as itself.
  std::string deep = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)" +
                     std::string(100000, '[') + std::string(100000, ']') + "}}";
  FakeHandler handler;
  std::vector<std::string> answers = serve_after_initialize(
      handler, "2025-06-18", "2025-06-18",
      {deep, std::string(100000, '['), R"({"jsonrpc":"2.0","id":2,"method":"ping"})"});
  // The deep request gets Invalid Request with a null id, since its id is never read. The bare run
  // of opening brackets is a parse error. The ping after both is still answered.
  EXPECT_THAT(answers, UnorderedElementsAre(invalid_request_answer("null"), kParseErrorAnswer,
                                            R"({"jsonrpc":"2.0","id":2,"result":{}})"));
}

}  // namespace
}  // namespace tallyra::mcp
