/*
 * Checks the text pieces that refusal messages are built from: how a JSON value is named, how
 * floats and strings are rendered, and the templates for missing, mistyped, invalid, overlong,
 * unknown-variant and unknown-field messages. Each test compares exact strings, so any change of
 * wording in messages.h has to be mirrored here. The expected texts show scalars written after a
 * kind word, while sequences and maps are named only by their kind, with none of their contents.
 */
#include "params/messages.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tallyra::params {
namespace {

// Integers keep their full range in both directions: the largest u64 and the smallest i64 print
// exactly. Scalars other than strings go inside backticks, strings inside double quotes, and null
// has no value part at all.
TEST(ParamsMessages, ValueTexts) {
  const std::vector<std::pair<Json, std::string>> cases = {
      {nullptr, "null"},
      {true, "boolean `true`"},
      {false, "boolean `false`"},
      {Json::parse("0"), "integer `0`"},
      {Json::parse("-1"), "integer `-1`"},
      {Json::parse("18446744073709551615"), "integer `18446744073709551615`"},
      {Json::parse("-9223372036854775808"), "integer `-9223372036854775808`"},
      {Json::parse("10.5"), "floating point `10.5`"},
      {Json::parse("\"10\""), "string \"10\""},
      {Json::parse("[]"), "sequence"},
      {Json::parse("[1,2]"), "sequence"},
      {Json::parse("{}"), "map"},
  };
  for (const auto& [value, text] : cases) {
    // The dumped value labels a failing row, because several rows share the same expected text.
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(value_text(value), text);
  }
}

// float_text writes the shortest digits that parse back to the same double, keeps ".0" on whole
// numbers, and switches to exponent form below 1e-5 and from 1e16 up. The exponent always carries
// a sign and has at least two digits. For example, "2e2" parses to 200 and prints as "200.0", and
// 0.000001 prints as "1e-06".
TEST(ParamsMessages, FloatsAreShortestAndKeepAFraction) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"200.0", "200.0"},
      {"2e2", "200.0"},
      {"1.5", "1.5"},
      {"100.0", "100.0"},
      {"0.0", "0.0"},
      {"-0.0", "-0.0"},
      {"-2.5", "-2.5"},
      {"0.1", "0.1"},
      {"0.30000000000000004", "0.30000000000000004"},
      {"123456.0", "123456.0"},
      {"9007199254740992.0", "9007199254740992.0"},
      {"0.00001", "0.00001"},
      {"0.000001", "1e-06"},
      {"1e16", "1e+16"},
      {"1e300", "1e+300"},
      {"5e-324", "5e-324"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
  };
  for (const auto& [json, text] : cases) {
    SCOPED_TRACE(json);
    const double value = Json::parse(json).get<double>();
    EXPECT_EQ(float_text(value), text);
    // Reading the text back proves that the shortest form still names the same double. Every
    // current row contains '.' or 'e', so each one is checked.
    if (text.find('e') != std::string::npos || text.find('.') != std::string::npos) {
      EXPECT_EQ(Json::parse(text).get<double>(), value);  // reads back to the same number
    }
  }
  // Infinities and NaN cannot come from JSON, so they are built directly. Note the spelling "inf"
  // against "NaN".
  EXPECT_EQ(float_text(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(float_text(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(float_text(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(ParamsMessages, QuotedTextEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"it's", R"("it's")"},
      {"a\tb\rc\nd", R"("a\tb\rc\nd")"},
      {std::string("nul\0end", 7), R"("nul\0end")"},
      {"\x01\x1b\x1f\x7f", R"("\u{1}\u{1b}\u{1f}\u{7f}")"},
      {"\xC2\x85", R"("\u{85}")"},  // NEL, a C1 control
      {"a\xE2\x80\x8B"
       "b",
       R"("a\u{200b}b")"},                // zero-width space
      {"\xE2\x80\xAE", R"("\u{202e}")"},  // right-to-left override
      {"\xEF\xBB\xBF", R"("\u{feff}")"},  // byte-order mark
      {"stra\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"stra\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},  // a real replacement character stays
      {"bad\xFF"
       "byte",
       R"("bad\u{fffd}byte")"},  // malformed UTF-8
      {"cut\xE2\x82", R"("cut\u{fffd}\u{fffd}")"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(quote_text(text), expected);
  }
}

// invalid_type renders a Json value itself, whereas invalid_value takes text that has already been
// rendered.
TEST(ParamsMessages, Templates) {
  EXPECT_EQ(missing_field("sql"), "missing field `sql`");
  EXPECT_EQ(invalid_type(Json::parse("1"), "string or map"),
            "invalid type: integer `1`, expected string or map");
  EXPECT_EQ(invalid_value("integer `-1`", "u64"), "invalid value: integer `-1`, expected u64");
  EXPECT_EQ(invalid_length(4, "fewer elements in array"),
            "invalid length 4, expected fewer elements in array");
}

// one_of chooses its wording by count: none, a bare name, "a or b", or "one of" with a comma list
// from three names up. unknown_field with no names says "there are no fields" instead of using
// one_of's empty text.
TEST(ParamsMessages, Alternatives) {
  const std::vector<std::string> none;
  const std::vector<std::string> one = {"only"};
  const std::vector<std::string> two = {"customer", "supplier"};
  const std::vector<std::string> three = {"customer", "month", "item"};
  EXPECT_EQ(one_of(none), "there are no variants");
  EXPECT_EQ(one_of(one), "`only`");
  EXPECT_EQ(one_of(two), "`customer` or `supplier`");
  EXPECT_EQ(one_of(three), "one of `customer`, `month`, `item`");
  EXPECT_EQ(unknown_variant("Customer", two),
            "unknown variant `Customer`, expected `customer` or `supplier`");
  EXPECT_EQ(unknown_field("date_form", three),
            "unknown field `date_form`, expected one of `customer`, `month`, `item`");
  EXPECT_EQ(unknown_field("x", one), "unknown field `x`, expected `only`");
  EXPECT_EQ(unknown_field("x", none), "unknown field `x`, there are no fields");
}

}  // namespace
}  // namespace tallyra::params
