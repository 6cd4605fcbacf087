/*
 * Pins down the known protocol versions, oldest first, and the two ways a version is read from
 * request params. The attributed version is the text under the namespaced protocol-version key of
 * an object _meta; failing that, it falls back to the version asked at initialize. The requested
 * version is the protocolVersion member when it is text, and empty otherwise.
 */
#include "mcp/protocol_version.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mcp/handler.h"

namespace tallyra::mcp {
namespace {

TEST(ProtocolVersionTest, KnownVersionsOldestFirst) {
  EXPECT_THAT(
      known_protocol_versions(),
      ::testing::ElementsAre("2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25", "2026-07-28"));
}

TEST(ProtocolVersionTest, AttributedVersionPrefersTheRequestsOwn) {
  struct Case {
    const char* params;
    const char* asked;
    const char* attributed;
  };
  // The fallback is used when the key holds a number, lacks its namespace, or sits under a _meta
  // that is not an object. It is also used when params is null, an empty object or an array, even
  // one whose element carries the key.
  const Case cases[] = {
      {"null", "2025-06-18", "2025-06-18"},
      {"{}", "", ""},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}})", "2025-06-18",
       "2026-07-28"},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-03-26"}})", "", "2025-03-26"},
      {R"({"_meta":{"io.modelcontextprotocol/protocolVersion":20260728}})", "2025-06-18",
       "2025-06-18"},
      {R"({"_meta":{"protocolVersion":"2026-07-28"}})", "2025-06-18", "2025-06-18"},
      {R"({"_meta":"2026-07-28"})", "2025-06-18", "2025-06-18"},
      {R"([{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}])", "x", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributed_protocol_version(Json::parse(c.params), c.asked), c.attributed)
        << c.params;
  }
}

TEST(ProtocolVersionTest, RequestedVersionIsTextOnly) {
  EXPECT_EQ(requested_protocol_version(Json::parse(R"({"protocolVersion":"2025-06-18"})")),
            "2025-06-18");
  // A null member, null params and array params all give the empty text.
  EXPECT_EQ(requested_protocol_version(Json::parse(R"({"protocolVersion":null})")), "");
  EXPECT_EQ(requested_protocol_version(Json::parse("null")), "");
  EXPECT_EQ(requested_protocol_version(Json::parse(R"(["2025-06-18"])")), "");
}

}  // namespace
}  // namespace tallyra::mcp
