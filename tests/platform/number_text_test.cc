#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace tallyra::platform {
namespace {

// The correctly rounded value of a text in the invariant syntax.
double reference(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  if (!text.empty() && text.front() == '+') ++first;
  std::from_chars(first, text.data() + text.size(), value);
  return value;
}

// ASCII text as UTF-16 units.
std::u16string units(std::string_view text) { return std::u16string(text.begin(), text.end()); }

TEST(ParseDecimalTest, Syntax) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1500.50", 1500.5},
      {"-1500.50", -1500.5},
      {"+.5", 0.5},
      {"7.", 7.0},
      {"0.000000000000001", 1e-15},  // sixteen digits
      {"123456789012345678", 123456789012345678.0},
      {"1e3", 1000.0},
      {"-2.5E-1", -0.25},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"1e-400", 0.0},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,5", std::nullopt},
      {" 1", std::nullopt},
      {"1e", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_decimal(c.text, false), c.value) << c.text;
    // The UTF-16 reading of the common case takes a text or leaves it, never reads it otherwise.
    const std::optional<double> plain = parse_plain_decimal(units(c.text));
    if (plain) {
      EXPECT_EQ(plain, c.value) << c.text;
    }
  }
  EXPECT_EQ(parse_plain_decimal(u"-1500.50"), -1500.5);
  EXPECT_EQ(parse_plain_decimal(u"1e3"), std::nullopt);
  EXPECT_EQ(parse_plain_decimal(u"\uFF11"), std::nullopt);  // a fullwidth digit one
  const std::optional<double> minus_zero = parse_decimal("-0.00", false);
  ASSERT_TRUE(minus_zero);
  EXPECT_TRUE(*minus_zero == 0 && std::signbit(*minus_zero));
  EXPECT_EQ(parse_decimal("-Infinity", true), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_decimal("-Infinity", false), std::nullopt);
}

// Every plain decimal gives the correctly rounded double, whatever its digits and point: up to
// fifteen digits and just past them.
TEST(ParseDecimalTest, PlainDecimalsAreCorrectlyRounded) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const auto length = static_cast<std::size_t>(1 + random() % 17);
    std::string text;
    if (random() % 3 == 0) text.push_back(random() % 2 == 0 ? '-' : '+');
    for (std::size_t d = 0; d < length; ++d) text.push_back(static_cast<char>('0' + random() % 10));
    const std::size_t point = static_cast<std::size_t>(random() % (length + 2));
    if (point <= length) text.insert(text.size() - length + point, ".");
    const std::optional<double> parsed = parse_decimal(text, false);
    ASSERT_TRUE(parsed) << text;
    ASSERT_EQ(*parsed, reference(text)) << text;
    const std::optional<double> plain = parse_plain_decimal(units(text));
    if (length <= 15) {
      ASSERT_EQ(plain, parsed) << text;
      ASSERT_EQ(std::signbit(*plain), std::signbit(*parsed)) << text;
    } else {
      ASSERT_EQ(plain, std::nullopt) << text;
    }
  }
}

}  // namespace
}  // namespace tallyra::platform
