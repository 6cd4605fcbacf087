/*
 * Tests the gl_balances tool in three layers: the SQL text built from a filter, the shaping of a
 * query result into an answer with debit and credit totals, and the published tool record. Calls
 * against the demo company go through a registry that also holds account_ledger. This lets one
 * account's balance be checked against that account's own ledger.
 */
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tallyr/dates.h"
#include "tool_fixture.h"
#include "tools/account_ledger.h"
#include "tools/gl_balances.h"

namespace tallyra::tools_test {
namespace {

// Fixed head of every query, up to WHERE. The LEFT JOIN keeps transactions whose code has no
// GL_ACC row; their DESCRIPTION and ACCTYPE come back null.
const std::string kSelect =
    "SELECT t.CODE, a.DESCRIPTION, a.ACCTYPE, SUM(t.LOCALDR) AS DEBIT, SUM(t.LOCALCR) AS CREDIT, "
    "SUM(t.LOCALDR - t.LOCALCR) AS BALANCE FROM GL_TRANS t LEFT JOIN GL_ACC a ON a.CODE = t.CODE "
    "WHERE ";
// Grouping by code alone in effect, with description and type carried along, so each code gives
// one row, sorted by code.
const std::string kGroup = " GROUP BY t.CODE, a.DESCRIPTION, a.ACCTYPE ORDER BY t.CODE";

// Conditions always start with the cancelled check, then date_to as <=, date_from as >=, account
// type, then code. Empty or absent filters add nothing. Text is trimmed, upper-cased and has its
// quotes doubled, so "o'b" becomes 'O''B' and " 310-000\t" becomes '310-000'.
TEST(GlBalancesSqlTest, ConditionsInTheirOrder) {
  // The filter's fields in order are date_to, date_from, account_type, account_code, as the second
  // case shows: its second value becomes the >= condition.
  const struct {
    GlBalancesFilter filter;
    std::string where;
  } cases[] = {
      {{}, "t.CANCELLED = FALSE"},
      {{std::nullopt, "2024-01-01", "sl", ""},
       "t.CANCELLED = FALSE AND t.POSTDATE >= DATE '2024-01-01' AND a.ACCTYPE = 'SL'"},
      {{"2024-12-31", "2024-01-01", " ca ", "o'b"},
       "t.CANCELLED = FALSE AND t.POSTDATE <= DATE '2024-12-31' AND t.POSTDATE >= DATE "
       "'2024-01-01' AND a.ACCTYPE = 'CA' AND t.CODE = 'O''B'"},
      {{"2024-12-31", std::nullopt, "", " 310-000\t"},
       "t.CANCELLED = FALSE AND t.POSTDATE <= DATE '2024-12-31' AND t.CODE = '310-000'"},
  };
  for (const auto& c : cases) EXPECT_EQ(gl_balances_sql(c.filter), kSelect + c.where + kGroup);
}

// Totals are summed from each row's DEBIT and CREDIT, and a null counts as zero. Debit is 1500 +
// null = 1500.0 and credit is 250.5 + 1249.5 = 1500.0. The result's own fields pass through
// unchanged ahead of the totals.
TEST(GlBalancesShapeTest, TotalsFollowTheQueryResult) {
  QueryResult result;
  result.columns = {"CODE", "DESCRIPTION", "ACCTYPE", "DEBIT", "CREDIT", "BALANCE"};
  result.rows = {Json::parse(R"({"CODE":"310-000","DESCRIPTION":"Cash in Hand","ACCTYPE":"CA",)"
                             R"("DEBIT":1500,"CREDIT":250.5,"BALANCE":1249.5})"),
                 Json::parse(R"({"CODE":"999-999","DESCRIPTION":null,"ACCTYPE":null,"DEBIT":null,)"
                             R"("CREDIT":1249.5,"BALANCE":-1249.5})")};
  result.row_count = 2;
  EXPECT_EQ(shape_gl_balances(std::move(result)).dump(),
            R"({"columns":["CODE","DESCRIPTION","ACCTYPE","DEBIT","CREDIT","BALANCE"],"rows":[)"
            R"({"CODE":"310-000","DESCRIPTION":"Cash in Hand","ACCTYPE":"CA","DEBIT":1500,)"
            R"("CREDIT":250.5,"BALANCE":1249.5},)"
            R"({"CODE":"999-999","DESCRIPTION":null,"ACCTYPE":null,"DEBIT":null,"CREDIT":1249.5,)"
            R"("BALANCE":-1249.5}],"row_count":2,"truncated":false,)"
            R"("total_debit":1500.0,"total_credit":1500.0})");
  // With no rows, both totals are still written as doubles, 0.0, not as integers.
  EXPECT_EQ(shape_gl_balances(QueryResult{}).dump(),
            R"({"columns":[],"rows":[],"row_count":0,"truncated":false,)"
            R"("total_debit":0.0,"total_credit":0.0})");
}

// No argument is required; each of the four is a string defaulting to "", and the tool is marked
// read-only.
TEST(GlBalancesShapeTest, ToolRecord) {
  EXPECT_EQ(
      tool_record_json(gl_balances_tool().route.tool).dump(),
      R"({"name":"gl_balances","description":"Trial-balance style GL account balances from )"
      R"(posted GL_TRANS (home currency). With date_from, sums movement in the range; without )"
      R"(it, gives the cumulative balance to date_to. account_type filters GL_ACC.ACCTYPE (e.g. )"
      R"(SL sales, CO cost of sales, EP expenses, CA current assets).",)"
      R"("inputSchema":{"type":"object","properties":{)"
      R"("date_to":{"type":"string","description":"YYYY-MM-DD, optional.","default":""},)"
      R"("date_from":{"type":"string","description":"YYYY-MM-DD, optional. With it, sums )"
      R"(movement in the range instead of the cumulative balance.","default":""},)"
      R"("account_type":{"type":"string","description":"GL_ACC.ACCTYPE filter, e.g. SL sales, )"
      R"(CO cost of sales, EP expenses, CA current assets.","default":""},)"
      R"("account_code":{"type":"string","default":""}},)"
      R"("additionalProperties":false,"$schema":"https://json-schema.org/draft/2020-12/schema"},)"
      R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// gl_balances beside account_ledger on the demo company.
class GlBalancesTest : public ToolTest {
 protected:
  // Both tools share one registry, so a test can compare the two answers for the same account.
  GlBalancesTest() {
    registry_.add_route(gl_balances_tool().route);
    registry_.add_route(account_ledger_tool().route);
  }

  Json answer(const std::string& name, Json arguments) {
    return call_in(registry_, name, std::move(arguments));
  }
  Json result(const std::string& name, Json arguments) {
    return value_in(registry_, name, std::move(arguments));
  }
  // Always aims at gl_balances; the text returned is compared whole in Failures.
  std::string failure(Json arguments) {
    return error_text_in(registry_, "gl_balances", std::move(arguments));
  }

  ToolRegistry registry_;
};

// Over the whole history, double-entry means the code balances sum to zero and debits equal
// credits.
TEST_F(GlBalancesTest, EveryCodeBalancesToZeroAndDebitsEqualCredits) {
  const Json all = result("gl_balances", Json::object());
  EXPECT_EQ(all["truncated"], false);
  ASSERT_GT(all["row_count"].get<int>(), 20);
  EXPECT_EQ(all["total_debit"], all["total_credit"]);
  EXPECT_GT(all["total_debit"].get<double>(), 0);
  double balance = 0;
  std::string previous;
  for (const Json& row : all["rows"]) {
    EXPECT_EQ(row.size(), 6u);
    balance += row["BALANCE"].get<double>();
    // A strict comparison, starting from the empty string, also proves there is one row per code.
    EXPECT_LT(previous, row["CODE"].get<std::string>());
    previous = row["CODE"];
  }
  // Summing many doubles drifts, so half a cent is allowed.
  EXPECT_NEAR(balance, 0, 0.005);
  // A period's movements balance too.
  const Json year =
      result("gl_balances", Json{{"date_from", today_text().substr(0, 4) + "-01-01"}});
  EXPECT_EQ(year["total_debit"], year["total_credit"]);
}

TEST_F(GlBalancesTest, FiltersMatchTrimmedUpperCasedCodes) {
  // The trailing blank and lower case are removed before comparing with ACCTYPE.
  const Json sales = result("gl_balances", Json{{"account_type", "sl "}});
  ASSERT_GT(sales["row_count"].get<int>(), 0);
  for (const Json& row : sales["rows"]) EXPECT_EQ(row["ACCTYPE"], "SL");

  const std::string today = today_text();
  // The leading blank on date_to is accepted too, so dates are also trimmed before parsing.
  const Json one =
      result("gl_balances", Json{{"account_code", " 300-a0001"}, {"date_to", " " + today}});
  ASSERT_EQ(one["row_count"], 1);
  EXPECT_EQ(one["rows"][0]["CODE"], "300-A0001");
  // account_ledger defaults to today and the whole history, so it covers the same range as the
  // call above.
  const Json ledger = result("account_ledger", Json{{"account_code", "300-A0001"}});
  EXPECT_NEAR(one["rows"][0]["BALANCE"].get<double>(), ledger["closing_balance"].get<double>(),
              0.005);
  EXPECT_EQ(one["total_debit"], ledger["total_debit"]);
}

TEST_F(GlBalancesTest, EmptyPeriodHasZeroTotals) {
  const Json none =
      result("gl_balances", Json{{"date_from", "1990-01-01"}, {"date_to", "1990-12-31"}});
  EXPECT_EQ(none["rows"], Json::array());
  EXPECT_EQ(none["total_debit"].dump(), "0.0");
  EXPECT_EQ(none["total_credit"].dump(), "0.0");
}

TEST_F(GlBalancesTest, Failures) {
  const struct {
    Json arguments;
    std::string text;
  } cases[] = {
      {Json{{"date_to", nullptr}},
       "failed to deserialize parameters: invalid type: null, expected a string"},
      {Json{{"Account_Type", 1}, {"account_code", true}},
       "failed to deserialize parameters: invalid type: boolean `true`, expected a string"},
      {Json{{"date_from", "2024-1-x"}, {"date_to", "tomorrow"}},
       "date_to must be a date in YYYY-MM-DD format"},
      {Json{{"date_from", "2024-02-30"}}, "date_from must be a date in YYYY-MM-DD format"},
  };
  // Dumping the arguments identifies which case failed.
  for (const auto& c : cases) EXPECT_EQ(failure(c.arguments), c.text) << c.arguments.dump();
}

}  // namespace
}  // namespace tallyra::tools_test
