// The rules every read tool's arguments share: a key its parameter type does not have is refused,
// after the reader's own checks; a period that ends before it starts is refused with one message
// whichever tool it is given to; a statement takes only a code of the party it is asked for.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace tallyra::tools_test {
namespace {

const std::string kRead = "failed to deserialize parameters: ";
const std::string kBackwards = "date_from is after date_to";

class ArgumentRulesTest : public ToolTest {};

TEST_F(ArgumentRulesTest, AMisspeltKeyIsRefusedNotIgnored) {
  const struct {
    const char* tool;
    const char* arguments;
    std::string text;
  } cases[] = {
      {"gl_balances", R"({"date_form":"2026-01-01","date_to":"2026-03-31"})",
       kRead + "unknown field `date_form`, expected one of `date_to`, `date_from`, "
               "`account_type`, `account_code`"},
      {"profit_and_loss", R"({"date_from":"2026-01-01","date_to":"2026-03-31","group":"x"})",
       kRead + "unknown field `group`, expected `date_from` or `date_to`"},
      {"search_customers", R"({"text":"a","limit":5})",
       kRead + "unknown field `limit`, expected one of `text`, `include_inactive`, `max_rows`"},
      {"run_query", R"({"query":"SELECT 1 FROM GL_ACC","sql":"SELECT CODE FROM GL_ACC"})",
       kRead + "unknown field `query`, expected `sql` or `max_rows`"},
      {"aging", R"({"party":"customer","as_of":"2026-06-30"})",
       kRead + "unknown field `as_of`, expected one of `party`, `as_at`, `code`"},
      // The reader's own messages still come first, wherever the unknown key stands.
      {"run_query", R"({"query":"SELECT 1 FROM GL_ACC"})", kRead + "missing field `sql`"},
      {"aging", R"({"as_of":"2026-06-30","party":"client"})",
       kRead + "unknown variant `client`, expected `customer` or `supplier`"},
      {"statement", R"({"Party":"customer","code":5})",
       kRead + "invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_text(c.tool, Json::parse(c.arguments)), c.text) << c.tool << " " << c.arguments;
  }
}

TEST_F(ArgumentRulesTest, ToolsWithoutParametersStillIgnoreTheirArguments) {
  const Json profile = value("company_info", Json{{"anything", 1}});
  EXPECT_TRUE(profile.is_object());
}

TEST_F(ArgumentRulesTest, EveryToolTakingAPeriodRefusesOneThatEndsBeforeItStarts) {
  const struct {
    const char* tool;
    Json arguments;
  } cases[] = {
      {"account_ledger", Json{{"account_code", "310-000"}}},
      {"statement", Json{{"party", "customer"}, {"code", "300-A0001"}}},
      {"gl_balances", Json::object()},
      {"profit_and_loss", Json::object()},
      {"sales_summary", Json::object()},
  };
  for (const auto& c : cases) {
    Json backwards = c.arguments;
    backwards["date_from"] = " 2026-4-1 ";  // compared as the dates they are, not as texts
    backwards["date_to"] = "2026-03-31";
    EXPECT_EQ(error_text(c.tool, backwards), kBackwards) << c.tool;

    Json one_day = c.arguments;
    one_day["date_from"] = "2026-03-31";
    one_day["date_to"] = "2026-03-31";
    EXPECT_TRUE(value(c.tool, one_day).is_object()) << c.tool;

    // A date that does not read is named by the tool's own message, not taken for a period.
    Json unreadable = c.arguments;
    unreadable["date_from"] = "2026-04-31";
    unreadable["date_to"] = "2026-03-31";
    EXPECT_EQ(error_text(c.tool, unreadable), "date_from must be a date in YYYY-MM-DD format")
        << c.tool;
  }
}

TEST_F(ArgumentRulesTest, AStatementTakesOnlyACodeOfThePartyAskedFor) {
  const struct {
    const char* party;
    const char* code;
    std::string text;  // empty: the statement is given
  } cases[] = {
      {"supplier", "300-A0001", "No supplier with code 300-A0001"},
      {"customer", "400-K0001", "No customer with code 400-K0001"},
      {"customer", " 310-000 ", "No customer with code  310-000 "},  // a GL account
      {"customer", " 300-a0001", ""},
      {"supplier", "400-K0001", ""},
      {"customer", "NOBODY", "No account, customer or supplier with code NOBODY"},
  };
  for (const auto& c : cases) {
    const Json arguments = Json{{"party", c.party}, {"code", c.code}};
    if (c.text.empty()) {
      EXPECT_EQ(value("statement", arguments)["party"], c.party) << c.code;
    } else {
      EXPECT_EQ(error_text("statement", arguments), c.text) << c.party << " " << c.code;
    }
  }
}

}  // namespace
}  // namespace tallyra::tools_test
