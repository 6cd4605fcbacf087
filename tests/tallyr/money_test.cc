/*
 * Tests round_money, which rounds a double to two decimals as a JSON float, and number_field,
 * which reads a row member as a double only when it holds a JSON number.
 */
#include "tallyr/money.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tallyra {
namespace {

TEST(RoundMoneyTest, HalvesAwayFromZeroWrittenAsFloats) {
  // Halves are judged after scaling by 100 in binary, so 1.005 lands just below its half and
  // rounds down. Overflow, NaN and infinity give null, and a negative that rounds to zero is
  // written as plain 0.0.
  const struct {
    double in;
    const char* out;
  } cases[] = {
      {1.005, "1.0"},  // 100.49999999999999 after scaling
      {2.675, "2.68"},
      {1.015, "1.01"},
      {0.125, "0.13"},
      {-0.125, "-0.13"},
      {0.285, "0.28"},
      {0.375, "0.38"},
      {-1234.567, "-1234.57"},
      {1500, "1500.0"},
      {0, "0.0"},
      {-0.0, "0.0"},
      {-0.004, "0.0"},  // a zero is never written -0.0
      {-0.001, "0.0"},
      {1.7e308, "null"},  // the scaled value overflows
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(round_money(c.in).dump(), c.out) << c.in;
}

TEST(NumberFieldTest, OnlyJsonNumbersCount) {
  const Json row = Json::parse(
      R"({"U":18446744073709551615,"I":-5,"F":12.5,"S":"12.5","N":null,"B":true,"A":[1]})");
  // Integers of any size read as doubles. Strings, null, booleans, arrays, a missing key and a row
  // that is not an object all read as 0.
  EXPECT_EQ(number_field(row, "U"), 18446744073709551615.0);
  EXPECT_EQ(number_field(row, "I"), -5.0);
  EXPECT_EQ(number_field(row, "F"), 12.5);
  EXPECT_EQ(number_field(row, "S"), 0.0);
  EXPECT_EQ(number_field(row, "N"), 0.0);
  EXPECT_EQ(number_field(row, "B"), 0.0);
  EXPECT_EQ(number_field(row, "A"), 0.0);
  EXPECT_EQ(number_field(row, "missing"), 0.0);
  EXPECT_EQ(number_field(Json::array(), "U"), 0.0);
}

}  // namespace
}  // namespace tallyra
