/*
 * Tests for the profit_and_loss tool. shape_profit_and_loss turns rows of account type, code and
 * net credit into a statement, and profit_and_loss_sql and profit_and_loss_type_totals_sql build
 * the two queries. The shape tests trace the sign rules and sums with fixed rows. When a pointer
 * to type totals is passed, the headline figures and section totals come from it and the statement
 * is marked truncated. The fixture calls the tool on the demo company, adds a copy limited to
 * three accounts, and picks a trading period beside the year-end close.
 */
#include "tools/profit_and_loss.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "server/route.h"
#include "support/tools/days.h"
#include "tallyr/dates.h"
#include "tool_fixture.h"

namespace tallyra::tools_test {
namespace {

// Parses a JSON array literal into the row vector that shape_profit_and_loss takes.
std::vector<Json> rows_of(const char* text) { return Json::parse(text).get<std::vector<Json>>(); }

// The rows of the worked example: one account each of SL, SA, CO, OI and EP, by account code.
const char* kExampleRows = R"([
    {"ACCTYPE":"SL","CODE":"500-000","DESCRIPTION":"Sales - Trading Goods","NET_CREDIT":900},
    {"ACCTYPE":"SA","CODE":"510-000","DESCRIPTION":"Sales Returns","NET_CREDIT":-50.0},
    {"ACCTYPE":"CO","CODE":"600-000","DESCRIPTION":"Purchases","NET_CREDIT":-600},
    {"ACCTYPE":"OI","CODE":"700-000","DESCRIPTION":null,"NET_CREDIT":20},
    {"ACCTYPE":"EP","CODE":"800-000","DESCRIPTION":"Salaries and Wages","NET_CREDIT":-150}])";

// Worked through: net_sales is SL + SA = 900 - 50 = 850. CO's net credit of -600 is shown as a
// cost of 600, so gross_profit is 850 - 600 = 250. OI adds 20 and EP's 150 comes off, so
// net_profit is 250 + 20 - 150 = 120. Income types keep the sign of the net credit and cost types
// are negated. A null description stays null, and with no totals pointer there is no truncated
// key.
TEST(ProfitAndLossShape, WorkedExample) {
  EXPECT_EQ(
      shape_profit_and_loss("2024-01-01", "2024-12-31", rows_of(kExampleRows), nullptr).dump(),
      R"({"date_from":"2024-01-01","date_to":"2024-12-31","net_sales":850.0,)"
      R"("gross_profit":250.0,"net_profit":120.0,"sections":[)"
      R"({"type":"SL","label":"Sales","total":900.0,"accounts":[)"
      R"({"code":"500-000","description":"Sales - Trading Goods","amount":900.0}]},)"
      R"({"type":"SA","label":"Sales adjustments","total":-50.0,"accounts":[)"
      R"({"code":"510-000","description":"Sales Returns","amount":-50.0}]},)"
      R"({"type":"CO","label":"Cost of sales","total":600.0,"accounts":[)"
      R"({"code":"600-000","description":"Purchases","amount":600.0}]},)"
      R"({"type":"OI","label":"Other income","total":20.0,"accounts":[)"
      R"({"code":"700-000","description":null,"amount":20.0}]},)"
      R"({"type":"EP","label":"Expenses","total":150.0,"accounts":[)"
      R"({"code":"800-000","description":"Salaries and Wages","amount":150.0}]}]})");
}

TEST(ProfitAndLossShape, EmptyPeriodAndCostsOnly) {
  // Dates pass through unchanged even when date_from is after date_to. No rows give zero figures
  // and no sections.
  EXPECT_EQ(shape_profit_and_loss("2024-03-01", "2024-02-01", {}, nullptr).dump(),
            R"({"date_from":"2024-03-01","date_to":"2024-02-01","net_sales":0.0,)"
            R"("gross_profit":0.0,"net_profit":0.0,"sections":[]})");

  // CO at -600.4 makes gross_profit -600.4, as there are no sales. TX's -10 is a cost of 10, so
  // net_profit is -610.4. The XX row and the row with no ACCTYPE make no section, which leaves CO
  // and TX.
  const Json costs = shape_profit_and_loss("2024-01-01", "2024-01-31", rows_of(R"([
      {"ACCTYPE":"CO","CODE":"600-000","NET_CREDIT":-600.4},
      {"ACCTYPE":"TX","CODE":"950-000","NET_CREDIT":-10},
      {"ACCTYPE":"XX","CODE":"990-000","NET_CREDIT":-99},
      {"CODE":"991-000","NET_CREDIT":-99}])"),
                                           nullptr);
  EXPECT_EQ(costs["net_sales"].dump(), "0.0");
  EXPECT_EQ(costs["gross_profit"].dump(), "-600.4");
  EXPECT_EQ(costs["net_profit"].dump(), "-610.4");  // the rows of no listed type count nowhere
  ASSERT_EQ(costs["sections"].size(), 2u);
  EXPECT_EQ(costs["sections"][1]["type"], "TX");
}

// With totals, the figures come from them. SL is 1000.5 even though its only listed account holds
// 900. SA at 0 makes no section, and EP appears with a total of 150 and no accounts. net_profit is
// 1000.5 - 150 = 850.5. Sections follow the type order, not the order of the totals, and truncated
// is added last.
TEST(ProfitAndLossShape, CutShortListTakesTheFiguresFromTheTypeTotals) {
  // The account list stopped after the first sales account; the totals cover every account.
  const std::vector<Json> listed = rows_of(R"([
      {"ACCTYPE":"SL","CODE":"500-000","DESCRIPTION":"Sales","NET_CREDIT":900}])");
  const std::vector<Json> totals = rows_of(R"([
      {"ACCTYPE":"EP","NET_CREDIT":-150},
      {"ACCTYPE":"SL","NET_CREDIT":1000.5},
      {"ACCTYPE":"SA","NET_CREDIT":0}])");
  EXPECT_EQ(shape_profit_and_loss("2024-01-01", "2024-12-31", listed, &totals).dump(),
            R"({"date_from":"2024-01-01","date_to":"2024-12-31","net_sales":1000.5,)"
            R"("gross_profit":1000.5,"net_profit":850.5,"sections":[)"
            R"({"type":"SL","label":"Sales","total":1000.5,"accounts":[)"
            R"({"code":"500-000","description":"Sales","amount":900.0}]},)"
            R"({"type":"EP","label":"Expenses","total":150.0,"accounts":[]}],)"
            R"("truncated":true})");
}

TEST(ProfitAndLossShape, SqlQuotesTheWrittenBackDates) {
  // Net credit is LOCALCR - LOCALDR summed per account, over uncancelled postings of the seven
  // types. BETWEEN makes both dates inclusive. Accounts that sum to zero are dropped, and the list
  // runs by account code.
  EXPECT_EQ(profit_and_loss_sql("2024-01-01", "2024-12-31"),
            "SELECT a.ACCTYPE, t.CODE, a.DESCRIPTION, SUM(t.LOCALCR - t.LOCALDR) AS NET_CREDIT "
            "FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE WHERE t.CANCELLED = FALSE AND "
            "a.ACCTYPE IN ('SL', 'SA', 'CO', 'OI', 'EP', 'EO', 'TX') AND t.POSTDATE BETWEEN DATE "
            "'2024-01-01' AND DATE '2024-12-31' GROUP BY a.ACCTYPE, t.CODE, a.DESCRIPTION "
            "HAVING SUM(t.LOCALCR - t.LOCALDR) <> 0 ORDER BY t.CODE");
  // The type totals query uses the same filter but groups by type only and has no HAVING. It
  // therefore gives the full figure per type, whatever the account list holds.
  EXPECT_EQ(profit_and_loss_type_totals_sql("2024-01-01", "2024-12-31"),
            "SELECT a.ACCTYPE, SUM(t.LOCALCR - t.LOCALDR) AS NET_CREDIT FROM GL_TRANS t JOIN "
            "GL_ACC a ON a.CODE = t.CODE WHERE t.CANCELLED = FALSE AND a.ACCTYPE IN ('SL', 'SA', "
            "'CO', 'OI', 'EP', 'EO', 'TX') AND t.POSTDATE BETWEEN DATE '2024-01-01' AND DATE "
            "'2024-12-31' GROUP BY a.ACCTYPE");
}

// Both dates are required strings; the record's description names the format, and the schema
// declares no format.
TEST(ProfitAndLossTool, RecordAsListed) {
  EXPECT_EQ(tool_record_json(profit_and_loss_tool().route.tool).dump(),
            R"({"name":"profit_and_loss","description":"Profit and loss for a date range from )"
            R"(posted GL_TRANS, by account type and account. Income is shown as positive, costs )"
            R"(as positive; net_profit = income - costs.","inputSchema":{"type":"object",)"
            R"("properties":{"date_from":{"type":"string","description":"YYYY-MM-DD"},)"
            R"("date_to":{"type":"string","description":"YYYY-MM-DD"}},)"
            R"("required":["date_from","date_to"],"additionalProperties":false,)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// Calls through a registry holding this tool and, as "profit_and_loss_cut", the same body with
// an account limit of 3, on the demo company.
class ProfitAndLossTest : public ToolTest {
 protected:
  // Built once per fixture. The second route copies the record, renames it, and wraps
  // profit_and_loss_limited with a limit of 3 in the same DateRangeParams reading, so both names
  // take the same arguments.
  static ToolRegistry routes() {
    ToolRegistry registry;
    registry.add_route(profit_and_loss_tool().route);
    ToolRoute cut = profit_and_loss_tool().route;
    cut.tool.name = "profit_and_loss_cut";
    cut.route = std::make_shared<const RouteFn>(
        params_route<DateRangeParams>([](DateRangeParams params, const McpServer& server) {
          return profit_and_loss_limited(std::move(params), server, 3);
        }));
    registry.add_route(std::move(cut));
    return registry;
  }

  // Returns the text of the tool's answer; is_error says whether the call is expected to fail.
  std::string text(const std::string& name, Json arguments, bool is_error) {
    return text_in(registry_, name, std::move(arguments), is_error);
  }
  Json statement(Json arguments, const std::string& name = "profit_and_loss") {
    return Json::parse(text(name, std::move(arguments), false));
  }

  // A period of the demo company's trading that holds every type of income and expense. Its year
  // of trading ends today, and last year's profit is closed into retained earnings on last year's
  // last day, which empties the accounts of the days before: the longer side of that close, or the
  // whole history when it has none.
  static Json trading_period() {
    // Example: with the first posting on 2020-01-01, the close on 2023-12-31 and today 2024-06-30,
    // there are 1460 days before against 182 after, so the period is 1900-01-01 to 2023-12-30.
    // With no closing posting, or a CLOSED that is not a string, the whole history to today is
    // used. When both sides are equal, the period after the close is taken.
    const std::string today = today_text();
    const std::vector<Json> close = query(
        "SELECT MIN(POSTDATE) AS CLOSED, (SELECT MIN(POSTDATE) FROM GL_TRANS) AS FIRST FROM "
        "GL_TRANS WHERE DESCRIPTION = 'Year-end closing'");
    if (close.empty() || !close[0]["CLOSED"].is_string()) {
      return {{"date_from", "1900-01-01"}, {"date_to", today}};
    }
    const std::string closed = close[0]["CLOSED"];
    const double before = days_between(close[0]["FIRST"], closed);
    if (before > days_between(closed, today)) {
      return {{"date_from", "1900-01-01"}, {"date_to", test_support::add_days(closed, -1)}};
    }
    return {{"date_from", test_support::add_days(closed, 1)}, {"date_to", today}};
  }

  static double days_between(const std::string& from, const std::string& to) {
    // Dereferences both day numbers unchecked, so both texts must be valid YYYY-MM-DD dates.
    return *ole_day_number(to) - *ole_day_number(from);
  }

  ToolRegistry registry_ = routes();
};

// Reading errors carry the deserialize prefix and come before the date checks. A missing date_from
// is named even when date_to is missing too. The date checks look at date_from first: 2023-02-29,
// not a day in that year, is reported although date_to is bad as well. Blank and all-space text
// fail the check.
TEST_F(ProfitAndLossTest, ArgumentErrors) {
  const std::string kRead = "failed to deserialize parameters: ";
  const std::string kDate = " must be a date in YYYY-MM-DD format";
  const struct {
    const char* arguments;
    std::string message;
  } cases[] = {
      {R"({})", kRead + "missing field `date_from`"},
      {R"({"date_to":"2024-12-31"})", kRead + "missing field `date_from`"},
      {R"({"date_from":"2024-01-01"})", kRead + "missing field `date_to`"},
      {R"({"date_from":null,"date_to":"2024-12-31"})",
       kRead + "invalid type: null, expected a string"},
      {R"({"date_to":20241231,"date_from":5})",
       kRead + "invalid type: integer `20241231`, expected a string"},
      {R"({"date_from":"","date_to":"2024-12-31"})", "date_from" + kDate},
      {R"({"date_from":"  ","date_to":"2024-12-31"})", "date_from" + kDate},
      {R"({"date_from":"2023-02-29","date_to":"bad"})", "date_from" + kDate},
      {R"({"date_from":"2024-01-01","date_to":"31/12/2024"})", "date_to" + kDate},
      {R"({"date_from":"2024-01-01","date_to":""})", "date_to" + kDate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text("profit_and_loss", Json::parse(c.arguments), true), c.message) << c.arguments;
  }
}

TEST_F(ProfitAndLossTest, DemoCompanyOverItsWholeHistory) {
  // Surrounding spaces are trimmed and single-digit parts are padded; the answer echoes the
  // normalized dates.
  const Json whole = statement(Json{{"date_from", " 1900-1-1 "}, {"date_to", today_text()}});
  EXPECT_EQ(whole["date_from"], "1900-01-01");
  EXPECT_EQ(whole["date_to"], today_text());
  const Json pnl = statement(trading_period());
  // Every section total must equal the sum of its account amounts within 0.001, and the figures
  // must follow from the totals: net_sales is SL + SA, gross_profit takes away CO, and net_profit
  // adds OI and takes away EP, EO and TX.
  ASSERT_EQ(pnl["sections"].size(), 7u);  // the demo company posts to every type
  const char* order[] = {"SL", "SA", "CO", "OI", "EP", "EO", "TX"};
  double totals[7] = {};
  for (std::size_t i = 0; i < 7; ++i) {
    const Json& section = pnl["sections"][i];
    EXPECT_EQ(section["type"], order[i]);
    double sum = 0;
    for (const Json& account : section["accounts"]) sum += account["amount"].get<double>();
    EXPECT_NEAR(section["total"].get<double>(), sum, 0.001) << order[i];
    totals[i] = section["total"].get<double>();
  }
  EXPECT_NEAR(pnl["net_sales"].get<double>(), totals[0] + totals[1], 0.001);
  EXPECT_NEAR(pnl["gross_profit"].get<double>(), totals[0] + totals[1] - totals[2], 0.001);
  EXPECT_NEAR(pnl["net_profit"].get<double>(),
              totals[0] + totals[1] - totals[2] + totals[3] - totals[4] - totals[5] - totals[6],
              0.001);
  EXPECT_GT(pnl["net_profit"].get<double>(), 0);
  EXPECT_GT(pnl["sections"][0]["total"].get<double>(), 0);  // income positive
  EXPECT_GT(pnl["sections"][4]["total"].get<double>(), 0);  // expenses positive too
}

TEST_F(ProfitAndLossTest, PeriodWithoutPostings) {
  // A year with no postings gives the empty statement, with zeros and no sections.
  EXPECT_EQ(statement(Json{{"date_from", "1990-01-01"}, {"date_to", "1990-12-31"}}).dump(),
            R"({"date_from":"1990-01-01","date_to":"1990-12-31","net_sales":0.0,)"
            R"("gross_profit":0.0,"net_profit":0.0,"sections":[]})");
}

TEST_F(ProfitAndLossTest, CutShortAccountListKeepsTheFiguresWhole) {
  // Cutting the account list to 3 leaves every figure, section and section total as in the full
  // statement. Only the listed accounts, three in all, and the truncated flag differ.
  const Json args = trading_period();
  const Json whole = statement(args);
  const Json cut = statement(args, "profit_and_loss_cut");
  EXPECT_FALSE(whole.contains("truncated"));
  EXPECT_EQ(cut["truncated"], true);
  EXPECT_EQ(cut["net_sales"], whole["net_sales"]);
  EXPECT_EQ(cut["gross_profit"], whole["gross_profit"]);
  EXPECT_EQ(cut["net_profit"], whole["net_profit"]);
  ASSERT_EQ(cut["sections"].size(), whole["sections"].size());
  std::size_t listed = 0;
  for (std::size_t i = 0; i < cut["sections"].size(); ++i) {
    EXPECT_EQ(cut["sections"][i]["type"], whole["sections"][i]["type"]);
    EXPECT_EQ(cut["sections"][i]["total"], whole["sections"][i]["total"]);
    listed += cut["sections"][i]["accounts"].size();
  }
  EXPECT_EQ(listed, 3u);
}

}  // namespace
}  // namespace tallyra::tools_test
