// Nesting depth is found from the bytes before anything is parsed, and a line that nests too
// deeply is an invalid request, whatever the nesting holds.
#include "mcp/nesting.h"

#include <string>

#include <gtest/gtest.h>

#include "mcp/message.h"
#include "mcp/rpc_errors.h"

namespace tallyra::mcp {
namespace {

// `depth` arrays, one inside the other, around `inner`.
std::string arrays(std::size_t depth, const std::string& inner = "") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct DepthCase {
  std::string name;
  std::string text;
  std::size_t limit;
  bool deeper;
};

TEST(NestingTest, DepthOutsideStrings) {
  const DepthCase cases[] = {
      {"empty", "", 0, false},
      {"scalar at limit 0", "42", 0, false},
      {"one object over limit 0", "{}", 0, true},
      {"at the limit", arrays(3), 3, false},
      {"one over", arrays(4), 3, true},
      {"objects and arrays count alike", R"({"a":[{"b":[]}]})", 3, true},
      {"siblings do not add up", "[[],[],[[]]]", 3, false},
      {"brackets inside strings", R"(["[[[[", "{{{{"])", 1, false},
      {"escaped quote keeps the string open", R"(["\"[[[["])", 1, false},
      {"escaped backslash closes it", R"(["\\", [[]]])", 2, true},
      {"unbalanced closers do not go below zero", "]]]]" + arrays(2), 1, true},
      {"unclosed opening counts", std::string(5, '['), 4, true},
  };
  for (const DepthCase& c : cases) {
    EXPECT_EQ(nests_deeper_than(c.text, c.limit), c.deeper) << c.name;
  }
}

std::string ping_with_params(const std::string& value) {
  return R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)" + value + "}}";
}

TEST(NestingTest, ARequestAtTheBoundIsDecodedOneBeyondIsRefused) {
  // The message object and params take two levels.
  Incoming at_bound = decode_message(ping_with_params(arrays(kMaxJsonDepth - 2)));
  EXPECT_EQ(at_bound.kind, Incoming::Kind::kRequest);

  Incoming beyond = decode_message(ping_with_params(arrays(kMaxJsonDepth - 1)));
  ASSERT_EQ(beyond.kind, Incoming::Kind::kMalformed);
  EXPECT_EQ(beyond.error.code, kInvalidRequest);
  EXPECT_EQ(beyond.error.message, "Invalid Request");
  EXPECT_TRUE(beyond.id.is_null());  // nothing of the line is read, not even its id
}

TEST(NestingTest, SeventyThousandLevelsInsideAnObjectAreRefusedBeforeInitialize) {
  // About 140 KB: deep enough to overflow a thread's stack when such a value is copied.
  const std::string line =
      R"({"jsonrpc":"2.0","id":7,"method":"initialize","params":{"a":)" + arrays(70000) + "}}";
  Incoming message = decode_message(line);
  ASSERT_EQ(message.kind, Incoming::Kind::kMalformed);
  EXPECT_EQ(message.error.code, kInvalidRequest);
}

TEST(NestingTest, TooDeepAndNotJsonIsAParseError) {
  Incoming message = decode_message(std::string(70000, '['));
  ASSERT_EQ(message.kind, Incoming::Kind::kMalformed);
  EXPECT_EQ(message.error.code, kParseError);
}

}  // namespace
}  // namespace tallyra::mcp
