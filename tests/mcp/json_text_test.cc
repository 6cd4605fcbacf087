// Reading a JSON text: numbers keep the kind in which they are written, and -0 is a
// floating-point number wherever it stands, while a "-0" inside a text or another number is left
// alone; the first key given twice in the params is noted, in small objects and in wide ones.
#include <cstddef>
#include <optional>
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

std::optional<std::string> noted(const char* key) {
  return key == nullptr ? std::nullopt : std::optional<std::string>(key);
}

TEST(ParseJsonTest, TheFirstKeyGivenTwiceInTheParamsIsNoted) {
  const struct {
    const char* text;
    const char* in_params;          // nullptr: none
    const char* outside_arguments;  // nullptr: none
    const char* dumped;             // "": not JSON
  } cases[] = {
      {R"({"params":{"sql":"SELECT 1","sql":"SELECT 2"}})", "sql", "sql",
       R"({"params":{"sql":"SELECT 2"}})"},
      {R"({"params":{"arguments":{"lines":[{"qty":1},{"qty":1,"qty":1000}]}}})", "qty", nullptr,
       R"({"params":{"arguments":{"lines":[{"qty":1},{"qty":1000}]}}})"},
      {R"({"params":{"a":{"k":1,"k":2},"b":1,"b":2}})", "k", "k",
       R"({"params":{"a":{"k":2},"b":2}})"},
      {R"({"params":{"":1,"":2}})", "", "", R"({"params":{"":2}})"},
      {R"({"params":{"x":1},"params":{"y":2}})", "params", "params", R"({"params":{"y":2}})"},
      // Inside the arguments, and then outside them: each is noted where it lies.
      {R"({"params":{"arguments":{"x":1,"x":2},"name":"a","name":"b"}})", "x", "name",
       R"({"params":{"arguments":{"x":2},"name":"b"}})"},
      {R"({"params":{"arguments":{},"arguments":{"x":[{"y":1,"y":1}]}}})", "arguments", nullptr,
       R"({"params":{"arguments":{"x":[{"y":1}]}}})"},
      // Only the params' own arguments: an "arguments" deeper down, or outside, is none of them.
      {R"({"params":{"_meta":{"arguments":{"x":1,"x":2}}}})", "x", "x",
       R"({"params":{"_meta":{"arguments":{"x":2}}}})"},
      {R"({"params":[{"arguments":{"x":1,"x":2}}]})", "x", "x",
       R"({"params":[{"arguments":{"x":2}}]})"},
      // The same key in two objects, or twice outside the params, is no repeat in them.
      {R"({"params":{"a":1,"b":{"a":1},"c":[{"a":1},{"a":1}]}})", nullptr, nullptr,
       R"({"params":{"a":1,"b":{"a":1},"c":[{"a":1},{"a":1}]}})"},
      {R"({"id":1,"id":2,"meta":{"a":1,"a":2},"arguments":{"b":1,"b":1},"params":{}})", nullptr,
       nullptr, R"({"id":2,"meta":{"a":2},"arguments":{"b":1},"params":{}})"},
      {R"([{"params":{"a":1,"a":2}}])", nullptr, nullptr, R"([{"params":{"a":2}}])"},
      {R"({"params":{"a":1,"a":2})", nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    RepeatedKeys repeated;
    const Json value = parse_json(c.text, &repeated);
    EXPECT_EQ(value.is_discarded() ? "" : value.dump(), c.dumped) << c.text;
    EXPECT_EQ(repeated.in_params, noted(c.in_params)) << c.text;
    EXPECT_EQ(repeated.outside_arguments, noted(c.outside_arguments)) << c.text;
  }
  const Incoming message = decode_message(
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"run_query",)"
      R"("arguments":{"sql":"SELECT 1 FROM RDB$DATABASE","sql":"SELECT 2 FROM RDB$DATABASE"}}})");
  ASSERT_EQ(message.kind, Incoming::Kind::kRequest);
  EXPECT_EQ(message.repeated_params.in_params, "sql");
  EXPECT_EQ(message.repeated_params.outside_arguments, std::nullopt);
  EXPECT_FALSE(
      decode_message(R"({"jsonrpc":"2.0","id":1,"method":"ping"})").repeated_params.in_params);
}

// `{"k0":0,...}` with the keys k0 to k{count-1}, the values as `value` gives them.
template <typename Value>
std::string keys_text(std::size_t count, Value value) {
  std::string text = "{";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += "\"k" + std::to_string(i) + "\":" + value(i);
  }
  return text + "}";
}

// Objects of many members are searched by an index of their keys, not by reading each member: the
// value built and the repeated key noted stay those of a small object, on either side of the point
// where the index starts and as it grows.
TEST(ParseJsonTest, WideObjectsKeepOrderAndRepeatsAsSmallOnesDo) {
  const auto number = [](std::size_t i) { return std::to_string(i); };
  const std::size_t counts[] = {1, 2, 7, 8, 9, 10, 16, 17, 33, 64, 65, 1000, 20000};
  for (const std::size_t count : counts) {
    // The last key, then the first and one from the middle, given again: each keeps its place and
    // takes the latest value, and the last key, repeated first, is the one noted.
    const std::size_t middle = count / 2;
    std::string given = keys_text(count, number);
    given.pop_back();
    given += ",\"k" + std::to_string(count - 1) + "\":\"last\",\"k0\":[\"first\"],\"k" +
             std::to_string(middle) + "\":{\"middle\":true}}";
    const std::string expected = keys_text(count, [&](std::size_t i) -> std::string {
      if (i == middle) return R"({"middle":true})";
      if (i == 0) return R"(["first"])";
      if (i == count - 1) return R"("last")";
      return number(i);
    });

    RepeatedKeys repeated;
    EXPECT_EQ(parse_json(R"({"params":)" + given + "}", &repeated).dump(),
              R"({"params":)" + expected + "}")
        << count;
    EXPECT_EQ(repeated.in_params, "k" + std::to_string(count - 1)) << count;
    // Outside the params the same object is read the same, and nothing is noted.
    repeated = RepeatedKeys{};
    EXPECT_EQ(parse_json(R"({"meta":)" + given + R"(,"params":{}})", &repeated).dump(),
              R"({"meta":)" + expected + R"(,"params":{}})")
        << count;
    EXPECT_EQ(repeated.in_params, std::nullopt) << count;

    // Two wide objects with the same keys, side by side and one inside the other, repeat nothing.
    const std::string nested = keys_text(
        count, [&](std::size_t i) { return i == middle ? keys_text(count, number) : "0"; });
    const std::string text = R"({"params":{"a":)" + keys_text(count, number) + R"(,"b":[)" +
                             keys_text(count, number) + "," + nested + "]}}";
    repeated = RepeatedKeys{};
    EXPECT_EQ(parse_json(text, &repeated).dump(), text) << count;
    EXPECT_EQ(repeated.in_params, std::nullopt) << count;
  }

  // A call whose arguments give a key again after thousands of others.
  std::string arguments = keys_text(5000, number);
  arguments.pop_back();
  const Incoming message = decode_message(
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"run_query","arguments":)" +
      arguments + R"(,"k17":"again"}}})");
  ASSERT_EQ(message.kind, Incoming::Kind::kRequest);
  EXPECT_EQ(message.repeated_params.in_params, "k17");
  EXPECT_EQ(message.params.at("arguments").size(), 5000U);
  EXPECT_EQ(message.params.at("arguments").at("k17"), "again");
}

}  // namespace
}  // namespace tallyra::mcp
