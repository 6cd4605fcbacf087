#include "text/unicode.h"

#include <gtest/gtest.h>

namespace tallyra::text {
namespace {

TEST(TrimTest, RemovesUnicodeWhiteSpaceAtBothEnds) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"  true \t\r\n", "true"},
      {"\u00A0\u3000yes\u2028", "yes"},
      {"a b", "a b"},
      {"\u200Bx", "\u200Bx"},  // zero-width space is not White_Space
      {"\xFF x ", "\xFF x"},   // an invalid byte stops the trim
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(Utf8Test, ValidityTable) {
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(
      is_valid_utf8("Stra\xC3\x9F"
                    "e \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xE2\x82"));          // truncated
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

}  // namespace
}  // namespace tallyra::text
