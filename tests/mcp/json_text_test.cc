// Reading a JSON text: numbers keep the kind in which they are written, and -0 is a
// floating-point number wherever it stands, while a "-0" inside a text or another number is left
// alone.
#include <string>

#include <gtest/gtest.h>

#include "mcp/json_text.h"
#include "mcp/message.h"

namespace tallyra::mcp {
namespace {

TEST(ParseJsonTest, NegativeZeroIsAFloatingPointNumber) {
  const struct {
    const char* text;
    const char* dumped;
  } cases[] = {
      {"-0", "-0.0"},
      {"0", "0"},
      {"-0.0", "-0.0"},
      {"-0e0", "-0.0"},
      {"-1", "-1"},
      {R"({"a":-0,"b":0,"c":[-0, -0 ,-0],"d":{"e":-0}})",
       R"({"a":-0.0,"b":0,"c":[-0.0,-0.0,-0.0],"d":{"e":-0.0}})"},
      {R"(["2024-01-05","-0","x -0 y",-01])", ""},  // -01 is no JSON number
      {R"(["2024-01-05","-0","x -0 y",-10,-0.5])", R"(["2024-01-05","-0","x -0 y",-10,-0.5])"},
      {"[-0", ""},
  };
  for (const auto& c : cases) {
    const Json value = parse_json(c.text);
    EXPECT_EQ(value.is_discarded() ? "" : value.dump(), c.dumped) << c.text;
  }
  EXPECT_TRUE(parse_json("-0").is_number_float());
  EXPECT_TRUE(parse_json("0").is_number_unsigned());
}

TEST(ParseJsonTest, TheMessagesParamsAndIdReadNegativeZeroSo) {
  const Incoming message =
      decode_message(R"({"jsonrpc":"2.0","id":-0,"method":"tools/call","params":{"name":"get_)"
                     R"(record","arguments":{"record_type":-0,"code":"-0"}}})");
  ASSERT_EQ(message.kind, Incoming::Kind::kRequest);
  EXPECT_EQ(message.id.dump(), "-0.0");
  EXPECT_EQ(message.params.dump(),
            R"({"name":"get_record","arguments":{"record_type":-0.0,"code":"-0"}})");
}

}  // namespace
}  // namespace tallyra::mcp
