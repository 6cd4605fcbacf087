#include "server/tool_result.h"

#include <string>

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

std::string text_of(const mcp::Outcome& outcome) { return std::get<Json>(outcome).dump(); }

TEST(JsonResultTest, WritesCompactJsonInInsertionOrder) {
  Json value = Json::object();
  value["zeta"] = 1;
  value["alpha"] = Json::array({1500.0, 0.1, -2});
  value["name"] = "Syarikat \xE4\xB8\xAD\xE6\x96\x87 \"Sdn\" Bhd";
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
  const mcp::Outcome outcome = json_result(Json("bad \xFF byte"));
  const auto& error = std::get<mcp::RpcError>(outcome);
  EXPECT_EQ(error.code, -32603);
  EXPECT_EQ(error.message, "fail to serialize response to json");
  ASSERT_TRUE(error.data.has_value());
  EXPECT_EQ(error.data->size(), 1u);
  EXPECT_TRUE((*error.data)["reason"].is_string());
}

class LoggedResultTest : public ::testing::Test {
 protected:
  std::string log_text() const {
    return test_support::read_file(data_folder_.path() / "TallyraMCP" / "server.log");
  }

  test_support::ScratchDataFolder data_folder_;
};

TEST_F(LoggedResultTest, ComErrorIsLoggedWithItsCodeAndAnsweredWithItsMessage) {
  const Json result = tool_error_result(ToolError::com("Item returned nothing", 0));
  EXPECT_EQ(result.dump(),
            R"({"content":[{"type":"text","text":"Item returned nothing"}],"isError":true})");
  const std::string log = log_text();
  ASSERT_GE(log.size(), 20u);
  EXPECT_EQ(log.substr(19), " ERROR Tallyra error 0x0: Item returned nothing\n");
}

TEST_F(LoggedResultTest, ComErrorCodePrintsAsUnsignedLowerHex) {
  tool_error_result(ToolError::com("gone", 0x800401FDu));
  EXPECT_NE(log_text().find(" ERROR Tallyra error 0x800401fd: gone\n"), std::string::npos);
}

TEST_F(LoggedResultTest, MessagesAndValidationTextsAreNotLogged) {
  EXPECT_EQ(tool_error_result(ToolError::message("Internal error: Tallyra worker stopped.")).dump(),
            R"({"content":[{"type":"text","text":"Internal error: Tallyra worker stopped."}],)"
            R"("isError":true})");
  EXPECT_EQ(text_error_result("").dump(),
            R"({"content":[{"type":"text","text":""}],"isError":true})");
  EXPECT_EQ(log_text(), "");
}

}  // namespace
}  // namespace tallyra
