// Reading the arguments of the statement, aging, outstanding-invoice and query tools.
#include "params/read.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "read_cases.h"

namespace tallyra::params_test {
namespace {

constexpr auto statement = outcome<StatementParams>;
constexpr auto aging = outcome<AgingParams>;
constexpr auto outstanding = outcome<OutstandingParams>;
constexpr auto run_query = outcome<RunQueryParams>;

const std::string kUnknownCustomer =
    "unknown variant `Customer`, expected `customer` or `supplier`";

TEST(ParamsRead, MessagesOfRefusedArguments) {
  const std::vector<Case> cases = {
      // Required fields, reported in field order after every entry has been read.
      {run_query, R"({})", "missing field `sql`"},
      {statement, R"({})", "missing field `party`"},
      {statement, R"({"party":"customer"})", "missing field `code`"},
      {statement, R"({"code":"300-A0001"})", "missing field `party`"},
      {aging, R"({"as_at":"2024-01-01"})", "missing field `party`"},
      // Keys match byte for byte; others are skipped whatever they hold.
      {run_query, R"({"SQL":"SELECT 1"})", "missing field `sql`"},
      {run_query, R"({"sql":"SELECT 1","other":null,"MAX_ROWS":-1})", "accepted"},
      // The party enumeration.
      {aging, R"({"party":"customer"})", "accepted"},
      {aging, R"({"party":"supplier"})", "accepted"},
      {aging, R"({"party":"Customer"})", kUnknownCustomer},
      {aging, R"({"party":"customer "})",
       "unknown variant `customer `, expected `customer` or `supplier`"},
      {aging, R"({"party":""})", "unknown variant ``, expected `customer` or `supplier`"},
      {aging, R"({"party":1})", "invalid type: integer `1`, expected string or map"},
      {aging, R"({"party":null})", "invalid type: null, expected string or map"},
      {aging, R"({"party":true})", "invalid type: boolean `true`, expected string or map"},
      {aging, R"({"party":["customer"]})", "invalid type: sequence, expected string or map"},
      {aging, R"({"party":{"customer":null}})", "accepted"},
      {aging, R"({"party":{"customer":1}})", "invalid type: integer `1`, expected unit"},
      {aging, R"({"party":{"customer":"x"}})", "invalid type: string \"x\", expected unit"},
      {aging, R"({"party":{"Customer":null}})", kUnknownCustomer},
      {aging, R"({"party":{"Customer":1}})", kUnknownCustomer},
      {aging, R"({"party":{}})", "invalid value: map, expected map with a single key"},
      {aging, R"({"party":{"customer":null,"supplier":null}})",
       "invalid value: map, expected map with a single key"},
      // Texts: only strings, null included among the refused.
      {outstanding, R"({"as_of":null})", "invalid type: null, expected a string"},
      {statement, R"({"party":"customer","code":300})",
       "invalid type: integer `300`, expected a string"},
      {run_query, R"({"sql":["SELECT 1"]})", "invalid type: sequence, expected a string"},
      {run_query, R"({"sql":{"text":"SELECT 1"}})", "invalid type: map, expected a string"},
      {aging, R"({"party":"customer","code":1.5})",
       "invalid type: floating point `1.5`, expected a string"},
      // Flags.
      {outstanding, R"({"overdue_only":"true"})",
       "invalid type: string \"true\", expected a boolean"},
      {outstanding, R"({"overdue_only":1})", "invalid type: integer `1`, expected a boolean"},
      {outstanding, R"({"overdue_only":null})", "invalid type: null, expected a boolean"},
      // Unsigned row limits.
      {outstanding, R"({"max_rows":-1})", "invalid value: integer `-1`, expected u64"},
      {run_query, R"({"sql":"s","max_rows":-9223372036854775808})",
       "invalid value: integer `-9223372036854775808`, expected u64"},
      {outstanding, R"({"max_rows":10.5})", "invalid type: floating point `10.5`, expected u64"},
      {outstanding, R"({"max_rows":200.0})", "invalid type: floating point `200.0`, expected u64"},
      {outstanding, R"({"max_rows":2e2})", "invalid type: floating point `200.0`, expected u64"},
      {outstanding, R"({"max_rows":"10"})", "invalid type: string \"10\", expected u64"},
      {outstanding, R"({"max_rows":null})", "invalid type: null, expected u64"},
      {outstanding, R"({"max_rows":true})", "invalid type: boolean `true`, expected u64"},
      {outstanding, R"({"max_rows":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
      {outstanding, R"({"max_rows":-9223372036854775809})",
       "invalid type: floating point `-9.223372036854776e+18`, expected u64"},
      {outstanding, R"({"max_rows":0})", "accepted"},
      {outstanding, R"({"max_rows":100000})", "accepted"},
      {outstanding, R"({"max_rows":18446744073709551615})", "accepted"},
      // The first wrong entry in request order ends the reading, before any missing field.
      {run_query, R"({"max_rows":-1,"sql":5})", "invalid value: integer `-1`, expected u64"},
      {run_query, R"({"sql":5,"max_rows":-1})", "invalid type: integer `5`, expected a string"},
      {statement, R"({"date_to":false})", "invalid type: boolean `false`, expected a string"},
      {statement, R"({"code":"c","party":"x","date_from":1})",
       "unknown variant `x`, expected `customer` or `supplier`"},
      // The value rendered inside a message.
      {run_query, R"({"sql":"SELECT 1","max_rows":"a\"b\\c\nd\te\rf\u0000g\u001bh"})",
       R"(invalid type: string "a\"b\\c\nd\te\rf\0g\u{1b}h", expected u64)"},
      // Arguments that are not an object at all (the dispatcher never passes these).
      {run_query, R"(null)", "invalid type: null, expected struct RunQueryParams"},
      {run_query, R"("SELECT 1")",
       "invalid type: string \"SELECT 1\", expected struct RunQueryParams"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(c.read(c.arguments), c.expected);
  }
}

TEST(ParamsRead, AbsentFieldsTakeTheirDefaults) {
  const Result<OutstandingParams> read = params::read<OutstandingParams>(Json::object());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->customer_code, "");
  EXPECT_EQ(read->as_of, "");
  EXPECT_FALSE(read->overdue_only);
  EXPECT_EQ(read->max_rows, 200u);
}

TEST(ParamsRead, GivenValuesArriveUnchanged) {
  const Result<StatementParams> read = params::read<StatementParams>(Json::parse(
      R"({"date_to":"2024-13-01","code":"  300-A0001 ","party":{"supplier":null},"x":[]})"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->party, Party::kSupplier);
  EXPECT_EQ(read->code, "  300-A0001 ");
  EXPECT_EQ(read->date_from, "");
  EXPECT_EQ(read->date_to, "2024-13-01");

  const Result<RunQueryParams> query =
      params::read<RunQueryParams>(Json::parse(R"({"sql":"SELECT 1","max_rows":0})"));
  ASSERT_TRUE(query.ok());
  EXPECT_EQ(query->sql, "SELECT 1");
  EXPECT_EQ(query->max_rows, 0u);

  const Result<OutstandingParams> all = params::read<OutstandingParams>(Json::parse(
      R"({"max_rows":18446744073709551615,"overdue_only":true,"as_of":"","customer_code":"C1"})"));
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all->max_rows, 18446744073709551615u);
  EXPECT_TRUE(all->overdue_only);
  EXPECT_EQ(all->customer_code, "C1");
}

TEST(ParamsRead, UnknownKeysAreSkippedUnread) {
  const Result<RunQueryParams> query = params::read<RunQueryParams>(
      Json::parse(R"({"Max_Rows":5,"sql":"SELECT 1","limit":{"a":[null]}})"));
  ASSERT_TRUE(query.ok());
  EXPECT_EQ(query->sql, "SELECT 1");
  EXPECT_EQ(query->max_rows, 200u);
}

TEST(ParamsRead, MinusZeroIsHeldAsTheIntegerZero) {
  const Result<RunQueryParams> query =
      params::read<RunQueryParams>(Json::parse(R"({"sql":"s","max_rows":-0})"));
  ASSERT_TRUE(query.ok());
  EXPECT_EQ(query->max_rows, 0u);
}

TEST(ParamsRead, ValuesBuiltInCodeReadLikeParsedOnes) {
  // A signed integer built in code (not by the parser) still counts as a whole number.
  Json arguments = Json::object();
  arguments["sql"] = "s";
  arguments["max_rows"] = 7;
  ASSERT_TRUE(params::read<RunQueryParams>(arguments).ok());
  EXPECT_EQ(params::read<RunQueryParams>(arguments)->max_rows, 7u);
  arguments["max_rows"] = -7;
  EXPECT_EQ(params::read<RunQueryParams>(arguments).error().text(),
            "invalid value: integer `-7`, expected u64");
}

}  // namespace
}  // namespace tallyra::params_test
