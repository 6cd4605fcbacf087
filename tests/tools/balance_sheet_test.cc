#include "tools/balance_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "server/route.h"
#include "tallyr/dates.h"
#include "tool_fixture.h"
#include "tools/profit_and_loss.h"
#include "tools/run_query.h"

namespace tallyra::tools_test {
namespace {

std::vector<Json> rows_of(const char* text) { return Json::parse(text).get<std::vector<Json>>(); }

TEST(BalanceSheetShape, WorkedExample) {
  const std::vector<Json> rows = rows_of(R"([
      {"ACCTYPE":"CP","CODE":"100-000","DESCRIPTION":"Paid-up Capital","DR_BALANCE":-400},
      {"ACCTYPE":"FA","CODE":"200-000","DESCRIPTION":"Office Equipment","DR_BALANCE":600},
      {"ACCTYPE":"CA","CODE":"300-000","DESCRIPTION":"Trade Debtors","DR_BALANCE":250.0},
      {"ACCTYPE":"CL","CODE":"400-000","DESCRIPTION":"Trade Creditors","DR_BALANCE":-300},
      {"ACCTYPE":"SL","CODE":"500-000","DESCRIPTION":"Sales","DR_BALANCE":-500},
      {"ACCTYPE":"EP","CODE":"800-000","DESCRIPTION":"Salaries","DR_BALANCE":350}])");
  EXPECT_EQ(shape_balance_sheet("2024-12-31", rows, nullptr).dump(),
            R"({"as_at":"2024-12-31","total_assets":850.0,"total_liabilities":300.0,)"
            R"("accumulated_profit":150.0,"total_equity":550.0,"balanced":true,)"
            R"("assets":[{"type":"FA","label":"Fixed assets","total":600.0,"accounts":[)"
            R"({"code":"200-000","description":"Office Equipment","amount":600.0}]},)"
            R"({"type":"CA","label":"Current assets","total":250.0,"accounts":[)"
            R"({"code":"300-000","description":"Trade Debtors","amount":250.0}]}],)"
            R"("liabilities":[{"type":"CL","label":"Current liabilities","total":300.0,)"
            R"("accounts":[{"code":"400-000","description":"Trade Creditors","amount":300.0}]}],)"
            R"("equity":[{"type":"CP","label":"Capital","total":400.0,"accounts":[)"
            R"({"code":"100-000","description":"Paid-up Capital","amount":400.0}]}]})");
}

TEST(BalanceSheetShape, EdgeCases) {
  EXPECT_EQ(shape_balance_sheet("2024-12-31", {}, nullptr).dump(),
            R"({"as_at":"2024-12-31","total_assets":0.0,"total_liabilities":0.0,)"
            R"("accumulated_profit":0.0,"total_equity":0.0,"balanced":true,)"
            R"("assets":null,"liabilities":null,"equity":null})");

  // No equity accounts: the equity is the accumulated profit, which takes every row outside the
  // eleven types (another type, a type that is not text, no type at all).
  const Json no_equity = shape_balance_sheet("2024-12-31", rows_of(R"([
      {"ACCTYPE":"CA","CODE":"310-000","DR_BALANCE":1000},
      {"ACCTYPE":"CL","CODE":"400-000","DR_BALANCE":-700},
      {"ACCTYPE":"ZZ","CODE":"900-000","DR_BALANCE":-100},
      {"ACCTYPE":null,"CODE":"901-000","DR_BALANCE":-150},
      {"CODE":"902-000","DR_BALANCE":-50}])"),
                                             nullptr);
  EXPECT_TRUE(no_equity["equity"].is_null());
  EXPECT_EQ(no_equity["accumulated_profit"].dump(), "300.0");
  EXPECT_EQ(no_equity["total_equity"].dump(), "300.0");
  EXPECT_EQ(no_equity["balanced"], true);

  // The check is strict to the cent.
  const Json cent = shape_balance_sheet(
      "2024-12-31", rows_of(R"([{"ACCTYPE":"FA","CODE":"200-000","DR_BALANCE":0.01}])"), nullptr);
  EXPECT_EQ(cent["total_assets"].dump(), "0.01");
  EXPECT_EQ(cent["balanced"], false);

  // A figure that is not finite is written null and never balances: each amount still rounds,
  // their sum no longer does.
  const Json huge = shape_balance_sheet("2024-12-31", rows_of(R"([
      {"ACCTYPE":"FA","CODE":"200-000","DR_BALANCE":1e306},
      {"ACCTYPE":"FA","CODE":"201-000","DR_BALANCE":1e306},
      {"ACCTYPE":"CP","CODE":"100-000","DR_BALANCE":-1e306},
      {"ACCTYPE":"CP","CODE":"101-000","DR_BALANCE":-1e306}])"),
                                        nullptr);
  EXPECT_EQ(huge["assets"][0]["accounts"][0]["amount"].dump(), "1e+306");
  EXPECT_TRUE(huge["assets"][0]["total"].is_null());
  EXPECT_TRUE(huge["total_assets"].is_null());
  EXPECT_TRUE(huge["total_equity"].is_null());
  EXPECT_EQ(huge["balanced"], false);
}

TEST(BalanceSheetShape, CutShortListTakesTheFiguresFromTheTypeTotals) {
  // Only the first account was listed; the per-type totals cover every account, so the sheet
  // still balances and says that accounts are missing.
  const std::vector<Json> listed = rows_of(R"([
      {"ACCTYPE":"CP","CODE":"100-000","DESCRIPTION":"Capital","DR_BALANCE":-400}])");
  const std::vector<Json> totals = rows_of(R"([
      {"ACCTYPE":"CA","DR_BALANCE":850},
      {"ACCTYPE":"CL","DR_BALANCE":-300},
      {"ACCTYPE":"CP","DR_BALANCE":-400},
      {"ACCTYPE":"SL","DR_BALANCE":-500},
      {"ACCTYPE":null,"DR_BALANCE":350},
      {"ACCTYPE":"RE","DR_BALANCE":0}])");
  EXPECT_EQ(shape_balance_sheet("2024-12-31", listed, &totals).dump(),
            R"({"as_at":"2024-12-31","total_assets":850.0,"total_liabilities":300.0,)"
            R"("accumulated_profit":150.0,"total_equity":550.0,"balanced":true,)"
            R"("assets":[{"type":"CA","label":"Current assets","total":850.0,"accounts":[]}],)"
            R"("liabilities":[{"type":"CL","label":"Current liabilities","total":300.0,)"
            R"("accounts":[]}],"equity":[{"type":"CP","label":"Capital","total":400.0,)"
            R"("accounts":[{"code":"100-000","description":"Capital","amount":400.0}]}],)"
            R"("truncated":true})");
  // Without the totals the same list would not balance.
  EXPECT_EQ(shape_balance_sheet("2024-12-31", listed, nullptr)["balanced"], false);
}

TEST(BalanceSheetShape, Sql) {
  EXPECT_EQ(balance_sheet_sql("2024-12-31"),
            "SELECT a.ACCTYPE, t.CODE, a.DESCRIPTION, SUM(t.LOCALDR - t.LOCALCR) AS DR_BALANCE "
            "FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE WHERE t.CANCELLED = FALSE AND "
            "t.POSTDATE <= DATE '2024-12-31' GROUP BY a.ACCTYPE, t.CODE, a.DESCRIPTION HAVING "
            "SUM(t.LOCALDR - t.LOCALCR) <> 0 ORDER BY t.CODE");
  EXPECT_EQ(balance_sheet_type_totals_sql("2024-12-31"),
            "SELECT a.ACCTYPE, SUM(t.LOCALDR - t.LOCALCR) AS DR_BALANCE FROM GL_TRANS t JOIN "
            "GL_ACC a ON a.CODE = t.CODE WHERE t.CANCELLED = FALSE AND t.POSTDATE <= DATE "
            "'2024-12-31' GROUP BY a.ACCTYPE");
}

TEST(BalanceSheetTool, RecordAsListed) {
  EXPECT_EQ(tool_record_json(balance_sheet_tool().route.tool).dump(),
            R"({"name":"balance_sheet","description":"Balance sheet as at a date from posted )"
            R"(GL_TRANS: assets, liabilities and equity by account, with accumulated profit and )"
            R"(a check that it balances.","inputSchema":{"type":"object","properties":)"
            R"({"as_at":{"type":"string","description":"YYYY-MM-DD; defaults to today.",)"
            R"("default":""}},"additionalProperties":false,)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// Calls through a registry holding the balance sheet, profit and loss, run_query and, as
// "balance_sheet_cut", the balance sheet with an account limit of 5, on the demo company.
class BalanceSheetTest : public ToolTest {
 protected:
  static ToolRegistry routes() {
    ToolRegistry registry;
    registry.add_route(balance_sheet_tool().route);
    registry.add_route(profit_and_loss_tool().route);
    registry.add_route(run_query_tool().route);
    ToolRoute cut = balance_sheet_tool().route;
    cut.tool.name = "balance_sheet_cut";
    cut.route = std::make_shared<const RouteFn>(
        params_route<AsAtParams>([](AsAtParams params, const McpServer& server) {
          return balance_sheet_limited(std::move(params), server, 5);
        }));
    registry.add_route(std::move(cut));
    return registry;
  }

  std::string text(const std::string& name, Json arguments, bool is_error) {
    return text_in(registry_, name, std::move(arguments), is_error);
  }
  Json sheet(Json arguments, const std::string& name = "balance_sheet") {
    return Json::parse(text(name, std::move(arguments), false));
  }
  Json net_profit(const std::string& from, const std::string& to) {
    return Json::parse(
        text("profit_and_loss", Json{{"date_from", from}, {"date_to", to}}, false))["net_profit"];
  }
  // The number in column N of the query's one row.
  double query_number(const std::string& sql) {
    const Json rows = Json::parse(text("run_query", Json{{"sql", sql}}, false))["rows"];
    return rows.empty() || !rows[0]["N"].is_number() ? 0.0 : rows[0]["N"].get<double>();
  }
  static std::string year_before(const std::string& date) {
    return std::to_string(std::stoi(date.substr(0, 4)) - 1);
  }

  ToolRegistry registry_ = routes();
};

TEST_F(BalanceSheetTest, ArgumentErrors) {
  const std::string kRead = "failed to deserialize parameters: ";
  const struct {
    const char* arguments;
    std::string message;
  } cases[] = {
      {R"({"as_at":null})", kRead + "invalid type: null, expected a string"},
      {R"({"as_at":20241231})", kRead + "invalid type: integer `20241231`, expected a string"},
      {R"({"as_at":["2024-12-31"]})", kRead + "invalid type: sequence, expected a string"},
      {R"({"as_at":"2024-13-01"})", "as_at must be a date in YYYY-MM-DD format"},
      {R"({"as_at":"2024-12-31 00:00"})", "as_at must be a date in YYYY-MM-DD format"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text("balance_sheet", Json::parse(c.arguments), true), c.message) << c.arguments;
  }
}

TEST_F(BalanceSheetTest, DemoCompanyBalancesToday) {
  const Json today = sheet(Json::object());
  EXPECT_EQ(today["as_at"], today_text());
  EXPECT_EQ(today["balanced"], true) << today.dump();
  EXPECT_GT(today["total_assets"].get<double>(), 0);
  std::size_t sections = 0;
  for (const char* group : {"assets", "liabilities", "equity"}) {
    ASSERT_TRUE(today[group].is_array()) << group;
    sections += today[group].size();
  }
  EXPECT_EQ(sections, 11u);  // the demo company has a balance in every type
  EXPECT_EQ(today["liabilities"][0]["type"], "CL");

  // Blank as_at is today; a date in the future takes every posting.
  EXPECT_EQ(sheet(Json{{"as_at", "  "}}).dump(), today.dump());
  Json future = sheet(Json{{"as_at", "9999-12-31"}});
  EXPECT_EQ(future["as_at"], "9999-12-31");
  future["as_at"] = today["as_at"];
  EXPECT_EQ(future.dump(), today.dump());
}

// The accumulated profit covers every posting up to the date, not a year: it equals profit and
// loss from the first posting on. The demo company's books start in the calendar year before this
// one, and that year's profit was closed into retained earnings by a journal on 31 December: the
// profit and loss accounts, and so the accumulated profit, stand at nil at last year's end, and
// today's accumulated profit is this year's profit so far.
TEST_F(BalanceSheetTest, AccumulatedProfitAgreesWithProfitAndLoss) {
  const std::string today = today_text();
  const std::string last_year = year_before(today);
  const std::string this_year = today.substr(0, 4);

  const Json last_year_end = sheet(Json{{"as_at", last_year + "-12-31"}});
  EXPECT_EQ(last_year_end["balanced"], true);
  const Json last_year_profit = net_profit(last_year + "-01-01", last_year + "-12-31");
  EXPECT_EQ(last_year_end["accumulated_profit"], last_year_profit);
  EXPECT_EQ(last_year_profit, 0.0);
  // What the closing journal took to retained earnings is the year's profit before it.
  const std::string year_end = "DATE '" + last_year + "-12-31'";
  const double closed = query_number(
      "SELECT SUM(LOCALCR - LOCALDR) AS N FROM GL_TRANS WHERE CANCELLED = FALSE AND CODE = "
      "'150-000' AND DESCRIPTION = 'Profit for the year' AND POSTDATE = " +
      year_end);
  const double before_closing = query_number(
      "SELECT SUM(t.LOCALCR - t.LOCALDR) AS N FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE "
      "WHERE t.CANCELLED = FALSE AND a.ACCTYPE IN ('SL', 'SA', 'OI', 'CO', 'EP', 'EO', 'TX') AND "
      "t.POSTDATE <= " +
      year_end + " AND t.DESCRIPTION <> 'Year-end closing'");
  EXPECT_NE(closed, 0);
  EXPECT_NEAR(closed, before_closing, 0.001);

  const Json now = sheet(Json{{"as_at", today}});
  EXPECT_EQ(now["accumulated_profit"], net_profit("1900-01-01", today));
  const double this_year_profit = net_profit(this_year + "-01-01", today).get<double>();
  EXPECT_NEAR(now["accumulated_profit"].get<double>(), this_year_profit, 0.001);
}

TEST_F(BalanceSheetTest, CutShortAccountListStillBalances) {
  const Json whole = sheet(Json::object());
  const Json cut = sheet(Json::object(), "balance_sheet_cut");
  EXPECT_FALSE(whole.contains("truncated"));
  EXPECT_EQ(cut["truncated"], true);
  EXPECT_EQ(cut["balanced"], true) << cut.dump();
  for (const char* figure :
       {"total_assets", "total_liabilities", "accumulated_profit", "total_equity"}) {
    EXPECT_EQ(cut[figure], whole[figure]) << figure;
  }
  std::size_t listed = 0;
  for (const char* group : {"assets", "liabilities", "equity"}) {
    ASSERT_EQ(cut[group].size(), whole[group].size()) << group;
    for (std::size_t i = 0; i < cut[group].size(); ++i) {
      EXPECT_EQ(cut[group][i]["total"], whole[group][i]["total"]);
      listed += cut[group][i]["accounts"].size();
    }
  }
  EXPECT_EQ(listed, 5u);  // every row read was a balance-sheet account
}

}  // namespace
}  // namespace tallyra::tools_test
