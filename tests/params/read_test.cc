// Reading flat arguments: required fields, enumerations, texts, flags and unsigned numbers.
#include "params/read.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "read_cases.h"

namespace tallyra::params_test {
namespace {

// Same alias pattern as the nested tests: each one fits Case::read, so Order, Toggle and Limit
// rows share one table.
constexpr auto order = outcome<Order>;
constexpr auto toggle = outcome<Toggle>;
constexpr auto limit = outcome<Limit>;

// Order's arguments with its label given and `colour` as its colour.
std::string coloured(const std::string& colour) {
  // The colour is spliced in as raw JSON text, so callers pass quoted words, null, numbers, arrays
  // or maps.
  return R"({"label":"L-1","colour":)" + colour + "}";
}

// A word with the wrong case gives this same message in string form and in map form, and the value
// under an unknown word is never checked: {"Red":1} is not "expected unit".
const std::string kUnknownRed = "unknown variant `Red`, expected `red` or `green`";

// A missing field is reported in declared field order (colour, label, note for Order), and only
// after every entry has been read. A wrong value stops the read at the first bad entry in request
// order, ahead of any missing field or unknown key.
TEST(ParamsRead, MessagesOfRefusedArguments) {
  // An enumeration takes its exact word, or a map with exactly one key whose value is null; an
  // empty map or one with two keys is a wrong value. For u64, negatives are wrong values while
  // floats, even whole ones such as 2e2, are wrong types. Integers past u64 or below i64 are
  // parsed as doubles, hence 18446744073709551616 shows as `1.8446744073709552e+19`.
  const std::vector<Case> cases = {
      // Required fields, reported in field order after every entry has been read.
      {limit, R"({})", "missing field `text`"},
      {order, R"({})", "missing field `colour`"},
      {order, R"({"colour":"red"})", "missing field `label`"},
      {order, R"({"label":"L-1"})", "missing field `colour`"},
      {order, R"({"note":"n"})", "missing field `colour`"},
      // Keys match byte for byte. A key the type does not have is refused, but only after every
      // other check: a missing field or a wrong value anywhere is still the message.
      {limit, R"({"TEXT":"x"})", "missing field `text`"},
      {limit, R"({"text":"x","other":null,"MAX":-1})",
       "unknown field `other`, expected `text` or `max`"},
      {limit, R"({"text":"x","MAX":-1,"other":null})",
       "unknown field `MAX`, expected `text` or `max`"},
      {limit, R"({"limit":5,"text":"x","max":-1})", "invalid value: integer `-1`, expected u64"},
      {order, R"({"date_form":"2024-01-01","label":"L-1","colour":"red"})",
       "unknown field `date_form`, expected one of `colour`, `label`, `note`"},
      {toggle, R"({"on":true,"name":"C1","On":false})",
       "unknown field `On`, expected `name` or `on`"},
      // An enumeration, by its word or by a map of one word to null.
      {order, coloured(R"("red")"), "accepted"},
      {order, coloured(R"("green")"), "accepted"},
      {order, coloured(R"("Red")"), kUnknownRed},
      {order, coloured(R"("red ")"), "unknown variant `red `, expected `red` or `green`"},
      {order, coloured(R"("")"), "unknown variant ``, expected `red` or `green`"},
      {order, coloured("1"), "invalid type: integer `1`, expected string or map"},
      {order, coloured("null"), "invalid type: null, expected string or map"},
      {order, coloured("true"), "invalid type: boolean `true`, expected string or map"},
      {order, coloured(R"(["red"])"), "invalid type: sequence, expected string or map"},
      {order, coloured(R"({"red":null})"), "accepted"},
      {order, coloured(R"({"red":1})"), "invalid type: integer `1`, expected unit"},
      {order, coloured(R"({"red":"x"})"), "invalid type: string \"x\", expected unit"},
      {order, coloured(R"({"Red":null})"), kUnknownRed},
      {order, coloured(R"({"Red":1})"), kUnknownRed},
      {order, coloured("{}"), "invalid value: map, expected map with a single key"},
      {order, coloured(R"({"red":null,"green":null})"),
       "invalid value: map, expected map with a single key"},
      // Texts: only strings, null included among the refused.
      {toggle, R"({"name":null})", "invalid type: null, expected a string"},
      {order, R"({"colour":"red","label":300})", "invalid type: integer `300`, expected a string"},
      {limit, R"({"text":["x"]})", "invalid type: sequence, expected a string"},
      {limit, R"({"text":{"text":"x"}})", "invalid type: map, expected a string"},
      {order, R"({"colour":"red","label":1.5})",
       "invalid type: floating point `1.5`, expected a string"},
      // Flags.
      {toggle, R"({"on":"true"})", "invalid type: string \"true\", expected a boolean"},
      {toggle, R"({"on":1})", "invalid type: integer `1`, expected a boolean"},
      {toggle, R"({"on":null})", "invalid type: null, expected a boolean"},
      // Unsigned whole numbers.
      {limit, R"({"max":-1})", "invalid value: integer `-1`, expected u64"},
      {limit, R"({"text":"x","max":-9223372036854775808})",
       "invalid value: integer `-9223372036854775808`, expected u64"},
      {limit, R"({"max":10.5})", "invalid type: floating point `10.5`, expected u64"},
      {limit, R"({"max":200.0})", "invalid type: floating point `200.0`, expected u64"},
      {limit, R"({"max":2e2})", "invalid type: floating point `200.0`, expected u64"},
      {limit, R"({"max":"10"})", "invalid type: string \"10\", expected u64"},
      {limit, R"({"max":null})", "invalid type: null, expected u64"},
      {limit, R"({"max":true})", "invalid type: boolean `true`, expected u64"},
      {limit, R"({"max":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
      {limit, R"({"max":-9223372036854775809})",
       "invalid type: floating point `-9.223372036854776e+18`, expected u64"},
      {limit, R"({"text":"x","max":0})", "accepted"},
      {limit, R"({"text":"x","max":100000})", "accepted"},
      {limit, R"({"text":"x","max":18446744073709551615})", "accepted"},
      // The first wrong entry in request order ends the reading, before any missing field.
      {limit, R"({"max":-1,"text":5})", "invalid value: integer `-1`, expected u64"},
      {limit, R"({"text":5,"max":-1})", "invalid type: integer `5`, expected a string"},
      {order, R"({"note":false})", "invalid type: boolean `false`, expected a string"},
      {order, R"({"label":"c","colour":"x","note":1})",
       "unknown variant `x`, expected `red` or `green`"},
      // The value rendered inside a message.
      {limit, R"({"text":"x","max":"a\"b\\c\nd\te\rf\u0000g\u001bh"})",
       R"(invalid type: string "a\"b\\c\nd\te\rf\0g\u{1b}h", expected u64)"},
      // Arguments that are not an object at all (the dispatcher never passes these).
      {limit, R"(null)", "invalid type: null, expected struct Limit"},
      {limit, R"("SELECT 1")", "invalid type: string \"SELECT 1\", expected struct Limit"},
  };
  // The rows run in table order; a failure names its arguments through the trace below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(c.read(c.arguments), c.expected);
  }
}

// Absent optional fields take their declared defaults: an empty name, false and 200.
TEST(ParamsRead, AbsentFieldsTakeTheirDefaults) {
  const Result<Toggle> toggled = params::read<Toggle>(Json::object());
  ASSERT_TRUE(toggled.ok());
  EXPECT_EQ(toggled->name, "");
  EXPECT_FALSE(toggled->on);

  const Result<Limit> limited = params::read<Limit>(Json::parse(R"({"text":"x"})"));
  ASSERT_TRUE(limited.ok());
  EXPECT_EQ(limited->max, 200u);
}

// Text is kept byte for byte, with no trimming, and a note shaped like a date is not validated as
// one.
TEST(ParamsRead, GivenValuesArriveUnchanged) {
  const Result<Order> read = params::read<Order>(
      Json::parse(R"({"note":"2024-13-01","label":"  L-1 ","colour":{"green":null}})"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->colour, Colour::kGreen);
  EXPECT_EQ(read->label, "  L-1 ");
  EXPECT_EQ(read->note, "2024-13-01");

  const Result<Limit> zero = params::read<Limit>(Json::parse(R"({"text":"SELECT 1","max":0})"));
  ASSERT_TRUE(zero.ok());
  EXPECT_EQ(zero->text, "SELECT 1");
  EXPECT_EQ(zero->max, 0u);

  // The largest u64 is accepted exactly; field order in the request does not matter.
  const Result<Limit> largest =
      params::read<Limit>(Json::parse(R"({"max":18446744073709551615,"text":""})"));
  ASSERT_TRUE(largest.ok());
  EXPECT_EQ(largest->max, 18446744073709551615u);

  const Result<Toggle> toggled = params::read<Toggle>(Json::parse(R"({"on":true,"name":"C1"})"));
  ASSERT_TRUE(toggled.ok());
  EXPECT_TRUE(toggled->on);
  EXPECT_EQ(toggled->name, "C1");
}

// The unknown key first in request order is reported: `Max` here, `limit` once `Max` is gone.
TEST(ParamsRead, AnUnknownKeyIsRefusedWhateverItHolds) {
  // Its value is not looked at: a value that no field could hold changes nothing.
  EXPECT_EQ(outcome<Limit>(R"({"Max":5,"text":"SELECT 1","limit":{"a":[null]}})"),
            "unknown field `Max`, expected `text` or `max`");
  EXPECT_EQ(outcome<Limit>(R"({"text":"SELECT 1","limit":{"a":[null]}})"),
            "unknown field `limit`, expected `text` or `max`");
}

// -0.0 counts as a floating point number even for an unsigned field, and its sign survives in the
// message.
TEST(ParamsRead, MinusZeroIsAFloatingPointNumber) {
  // As the messages' reader reads -0 (mcp/json_text.h).
  EXPECT_EQ(outcome<Limit>(R"({"text":"s","max":-0.0})"),
            "invalid type: floating point `-0.0`, expected u64");
  EXPECT_EQ(outcome<Limit>(R"({"text":-0.0})"),
            "invalid type: floating point `-0.0`, expected a string");
}

// check on Period refuses a start after the end as caller input and accepts equal dates. check on
// ToolPeriod accepts the same backwards period.
TEST(ParamsRead, APeriodThatEndsBeforeItStartsIsRefusedUnlessTheToolChecksIt) {
  const Json backwards = Json::parse(R"({"date_from":"2024-05-02","date_to":"2024-05-01"})");
  // The dereference relies on the read succeeding, which these well-formed strings ensure.
  const Status refused = params::check(*params::read<Period>(backwards));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "date_from is after date_to");
  EXPECT_EQ(refused.error().kind, ToolError::Kind::kInput);
  EXPECT_TRUE(params::check(*params::read<ToolPeriod>(backwards)).ok());
  const Json one_day = Json::parse(R"({"date_from":"2024-05-01","date_to":"2024-05-01"})");
  EXPECT_TRUE(params::check(*params::read<Period>(one_day)).ok());
}

// An int assigned in code is stored signed. A positive one still reads as u64, and a negative one
// is a wrong value, exactly as a parsed -1 is.
TEST(ParamsRead, ValuesBuiltInCodeReadLikeParsedOnes) {
  // A signed integer built in code (not by the parser) still counts as a whole number.
  Json arguments = Json::object();
  arguments["text"] = "s";
  arguments["max"] = 7;
  ASSERT_TRUE(params::read<Limit>(arguments).ok());
  EXPECT_EQ(params::read<Limit>(arguments)->max, 7u);
  arguments["max"] = -7;
  EXPECT_EQ(params::read<Limit>(arguments).error().text(),
            "invalid value: integer `-7`, expected u64");
}

}  // namespace
}  // namespace tallyra::params_test
