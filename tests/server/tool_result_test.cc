#include "server/tool_result.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/env.h"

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
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tallyra-result-test-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    old_ = platform::env_get("LOCALAPPDATA");
    platform::env_set("LOCALAPPDATA", dir_.string());
  }
  void TearDown() override {
    if (old_) {
      platform::env_set("LOCALAPPDATA", *old_);
    } else {
      platform::env_unset("LOCALAPPDATA");
    }
    std::filesystem::remove_all(dir_);
  }
  std::string log_text() const {
    std::ifstream in(dir_ / "TallyraMCP" / "server.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
  std::optional<std::string> old_;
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
