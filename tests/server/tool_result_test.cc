/*
 * Checks how tool outcomes become the result the client reads. json_result writes a value's
 * compact text into one text content entry with isError false, and turns a value its writer cannot
 * serialize into an RpcError. error_result wraps each ToolError's text with isError true, and only
 * some kinds of error leave a line of their own in server.log. Each error case gets a new scratch
 * data folder, so the log read back belongs to that case alone.
 */
#include "server/tool_result.h"

#include <string>

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

// Expects the outcome to hold Json; if it holds an RpcError, std::get throws
// std::bad_variant_access and the test fails.
std::string text_of(const mcp::Outcome& outcome) { return std::get<Json>(outcome).dump(); }

TEST(JsonResultTest, WritesCompactJsonInInsertionOrder) {
  Json value = Json::object();
  value["zeta"] = 1;
  value["alpha"] = Json::array({1500.0, 0.1, -2});
  value["name"] = "Syarikat \xE4\xB8\xAD\xE6\x96\x87 \"Sdn\" Bhd";
  // Keys come out in the order they were set, not sorted. The value's text is escaped a second
  // time inside the outer document, so the quotes around Sdn appear as \\\".
  EXPECT_EQ(text_of(json_result(value)),
            R"({"content":[{"type":"text","text":"{\"zeta\":1,\"alpha\":[1500.0,0.1,-2],)"
            R"(\"name\":\"Syarikat )"
            "\xE4\xB8\xAD\xE6\x96\x87"
            R"( \\\"Sdn\\\" Bhd\"}"}],"isError":false})");
}

TEST(JsonResultTest, StringValueKeepsItsQuotes) {
  EXPECT_EQ(text_of(json_result(Json("ok"))),
            R"({"content":[{"type":"text","text":"\"ok\""}],"isError":false})");
}

TEST(JsonResultTest, UnwritableValueIsInternalError) {
  // json_result does not throw on an unwritable value. It returns an RpcError whose data holds
  // exactly one member, reason, given as a string.
  const mcp::Outcome outcome = json_result(Json("bad \xFF byte"));
  const auto& error = std::get<mcp::RpcError>(outcome);
  EXPECT_EQ(error.code, -32603);
  EXPECT_EQ(error.message, "fail to serialize response to json");
  ASSERT_TRUE(error.data.has_value());
  EXPECT_EQ(error.data->size(), 1u);
  EXPECT_TRUE((*error.data)["reason"].is_string());
}

// What the server makes of each kind of error: the result the client reads, and the line the
// error itself leaves in the log (dispatch adds one for every failed call; see
// failed_call_log_test.cc).
TEST(ErrorResultTest, EachKindIsAnsweredWithItsTextAndOnlyTheApplicationsIsLogged) {
  struct Case {
    ToolError error;
    std::string result;
    std::string log;  // without its time stamp; empty: nothing logged
  };
  const Case cases[] = {
      {ToolError::com("Item returned nothing", 0),
       R"({"content":[{"type":"text","text":"Item returned nothing"}],"isError":true})",
       " ERROR Tallyra error 0x0: Item returned nothing\n"},
      {ToolError::com("gone", 0x800401FDu),
       R"({"content":[{"type":"text","text":"gone"}],"isError":true})",
       " ERROR Tallyra error 0x800401fd: gone\n"},
      {ToolError::input("date_from is after date_to"),
       R"({"content":[{"type":"text","text":"date_from is after date_to"}],)"
       R"("isError":true})",
       ""},
      {ToolError::input(""), R"({"content":[{"type":"text","text":""}],"isError":true})", ""},
      {ToolError::internal("Internal error: Tallyra worker stopped."),
       R"({"content":[{"type":"text","text":"Internal error: Tallyra worker stopped."}],)"
       R"("isError":true})",
       ""},
  };
  for (const Case& c : cases) {
    const test_support::ScratchDataFolder data_folder;
    // The folder is made before error_result runs, so any log line the call writes lands under
    // that case's own folder.
    EXPECT_EQ(error_result(c.error).dump(), c.result) << c.error.text();
    const std::string log =
        test_support::read_file(data_folder.path() / "TallyraMCP" / "server.log");
    // An empty log stays empty for the comparison. Otherwise the first 19 characters, the time
    // stamp, are cut off. Codes are printed in lower-case hex without padding: 0 logs as 0x0 and
    // 0x800401FD as 0x800401fd.
    EXPECT_EQ(log.empty() ? log : log.substr(19), c.log) << c.error.text();
  }
}

}  // namespace
}  // namespace tallyra
