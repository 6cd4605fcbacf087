/*
 * Tests the sales summary tool in two ways. First it checks the pure helpers directly: one builds
 * the SQL for each grouping, and one shapes a query result into the reply and adds a rounded
 * total_amount. Then it makes end-to-end calls through a registry on the demo company. The fixture
 * also routes run_query, so totals can be checked against separate SQL sums over the same date
 * window. Error cases compare the exact message text, so wording changes in the reader or the date
 * check must be mirrored here.
 */
#include "tools/sales_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "tallyr/dates.h"
#include "tool_fixture.h"
#include "tools/run_query.h"

namespace tallyra::tools_test {
namespace {

// Worked total: 1500 + 0.114 = 1500.114, which appears as 1500.11. row_count and truncated are
// copied from the input as given: 4 and true here, even though all four rows are present.
TEST(SalesSummaryShape, QueryResultThenTheRoundedTotal) {
  QueryResult result;
  result.columns = {"CODE", "COMPANYNAME", "INVOICES", "AMOUNT"};
  result.rows = Json::parse(R"([
      {"CODE":"300-A0001","COMPANYNAME":"Aneka","INVOICES":3,"AMOUNT":1500},
      {"CODE":"300-B0001","COMPANYNAME":null,"INVOICES":1,"AMOUNT":0.114},
      {"CODE":"300-C0001","COMPANYNAME":"Cahaya","INVOICES":1,"AMOUNT":"99.00"},
      {"CODE":"300-D0001","COMPANYNAME":"Dragon","INVOICES":2}])")
                    .get<std::vector<Json>>();
  result.row_count = 4;
  result.truncated = true;
  // AMOUNT keeps its form in the rows; text and a missing AMOUNT count as 0 in the total.
  EXPECT_EQ(shape_sales_summary(result).dump(),
            R"({"columns":["CODE","COMPANYNAME","INVOICES","AMOUNT"],"rows":[)"
            R"({"CODE":"300-A0001","COMPANYNAME":"Aneka","INVOICES":3,"AMOUNT":1500},)"
            R"({"CODE":"300-B0001","COMPANYNAME":null,"INVOICES":1,"AMOUNT":0.114},)"
            R"({"CODE":"300-C0001","COMPANYNAME":"Cahaya","INVOICES":1,"AMOUNT":"99.00"},)"
            R"({"CODE":"300-D0001","COMPANYNAME":"Dragon","INVOICES":2}],)"
            R"("row_count":4,"truncated":true,"total_amount":1500.11})");
  // An empty result still yields all five keys. total_amount dumps as 0.0, a floating value, never
  // the integer 0.
  EXPECT_EQ(shape_sales_summary(QueryResult{}).dump(),
            R"({"columns":[],"rows":[],"row_count":0,"truncated":false,"total_amount":0.0})");
}

// All three statements share one WHERE clause that drops cancelled invoices and bounds DOCDATE
// inclusively at both ends. Customer and item sort by the fourth column, AMOUNT, descending. Month
// sorts by year, then month, ascending.
TEST(SalesSummaryShape, SqlByGrouping) {
  const std::string where =
      "iv.CANCELLED = FALSE AND iv.DOCDATE BETWEEN DATE '2024-01-01' AND DATE '2024-12-31'";
  // The LEFT JOIN keeps invoices whose CODE has no AR_CUSTOMER row, and their COMPANYNAME comes
  // out null. MAX gives one name per group because COMPANYNAME is not in the GROUP BY.
  EXPECT_EQ(sales_summary_sql(GroupBy::kCustomer, "2024-01-01", "2024-12-31"),
            "SELECT iv.CODE, MAX(c.COMPANYNAME) AS COMPANYNAME, COUNT(*) AS INVOICES, "
            "SUM(iv.LOCALDOCAMT) AS AMOUNT FROM AR_IV iv LEFT JOIN AR_CUSTOMER c ON c.CODE = "
            "iv.CODE WHERE " +
                where + " GROUP BY iv.CODE ORDER BY 4 DESC");
  EXPECT_EQ(sales_summary_sql(GroupBy::kMonth, "2024-01-01", "2024-12-31"),
            "SELECT EXTRACT(YEAR FROM iv.DOCDATE) AS YR, EXTRACT(MONTH FROM iv.DOCDATE) AS MTH, "
            "COUNT(*) AS INVOICES, SUM(iv.LOCALDOCAMT) AS AMOUNT FROM AR_IV iv WHERE " +
                where + " GROUP BY 1, 2 ORDER BY 1, 2");
  // Item totals read SL_IVDTL lines, but cancellation and date are taken from the joined SL_IV
  // header.
  EXPECT_EQ(sales_summary_sql(GroupBy::kItem, "2024-01-01", "2024-12-31"),
            "SELECT d.ITEMCODE, MAX(d.DESCRIPTION) AS DESCRIPTION, SUM(d.SQTY) AS QTY, "
            "SUM(d.LOCALAMOUNT) AS AMOUNT FROM SL_IVDTL d JOIN SL_IV iv ON iv.DOCKEY = d.DOCKEY "
            "WHERE " +
                where + " GROUP BY d.ITEMCODE ORDER BY 4 DESC");
}

// The whole record is compared as one string. Only date_from and date_to are required, max_rows
// defaults to 100, and group_by is limited to the three enum values through $defs.
TEST(SalesSummaryTool, RecordAsListed) {
  EXPECT_EQ(
      tool_record_json(sales_summary_tool().route.tool).dump(),
      R"({"name":"sales_summary","description":"Invoiced totals for a date range (excluding )"
      R"(cancelled), grouped by customer, month or item. Customer/month use AR_IV, which holds )"
      R"(every customer invoice (tax-inclusive, home currency, before credit notes). Item uses )"
      R"(SL_IVDTL lines (before tax), so it only covers invoices entered in the Sales module. )"
      R"(For revenue as booked in the accounts use profit_and_loss.","inputSchema":)"
      R"({"type":"object","properties":{"date_from":{"type":"string","description":)"
      R"("YYYY-MM-DD"},"date_to":{"type":"string","description":"YYYY-MM-DD"},)"
      R"("group_by":{"$ref":"#/$defs/GroupBy"},"max_rows":{"type":"integer","format":"uint",)"
      R"("minimum":0,"default":100}},"required":["date_from","date_to"],)"
      R"("additionalProperties":false,"$defs":{"GroupBy":)"
      R"({"type":"string","enum":["customer","month","item"]}},)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
      R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// Calls through a registry holding sales_summary and run_query (for cross-checks), on the demo
// company.
class SalesSummaryTest : public ToolTest {
 protected:
  // Built by the member initializer below, so each test gets a fresh registry with both routes.
  static ToolRegistry routes() {
    ToolRegistry registry;
    registry.add_route(sales_summary_tool().route);
    registry.add_route(run_query_tool().route);
    return registry;
  }

  // Forwards to text_in with this fixture's registry. is_error is the outcome the caller expects
  // from the call.
  std::string text(const std::string& name, Json arguments, bool is_error) {
    return text_in(registry_, name, std::move(arguments), is_error);
  }
  Json summary(Json arguments) { return Json::parse(text("sales_summary", arguments, false)); }
  // One number from run_query.
  double scalar(const std::string& sql) {
    const Json rows = Json::parse(text("run_query", Json{{"sql", sql}}, false))["rows"];
    // Reads the first column of the first row. A non-number, such as the NULL that SUM gives over
    // no rows, counts as 0.0.
    return rows[0].begin()->is_number() ? rows[0].begin()->get<double>() : 0.0;
  }
  // The whole history of the demo company: it starts in the calendar year before this one.
  Json period(Json more = Json::object()) {
    // The year is the first four characters of today_ minus one, followed by -01-01. The window
    // therefore runs from the start of last calendar year up to today.
    Json arguments{{"date_from", std::to_string(std::stoi(today_.substr(0, 4)) - 1) + "-01-01"},
                   {"date_to", today_}};
    // Keys in more overwrite or add to the defaults, so a caller can set max_rows or group_by, or
    // replace a date.
    for (auto it = more.begin(); it != more.end(); ++it) arguments[it.key()] = it.value();
    return arguments;
  }

  ToolRegistry registry_ = routes();
  // Read once per test, so every call within a test uses the same window even if the clock passes
  // midnight.
  std::string today_ = today_text();
};

// Reader failures carry the kRead prefix. Date failures have no prefix, because they are checked
// only after the reader succeeds. date_from is reported before date_to, and a calendar-invalid day
// such as the 30th of February fails just as a malformed string does.
TEST_F(SalesSummaryTest, ArgumentErrors) {
  const std::string kRead = "failed to deserialize parameters: ";
  const std::string kDate = " must be a date in YYYY-MM-DD format";
  const std::string kDates = R"("date_from":"2024-01-01","date_to":"2024-12-31")";
  const std::string kVariants = ", expected one of `customer`, `month`, `item`";
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"{}", kRead + "missing field `date_from`"},
      {R"({"group_by":"month","date_to":"2024-12-31"})", kRead + "missing field `date_from`"},
      {R"({"date_from":"2024-01-01"})", kRead + "missing field `date_to`"},
      {"{" + kDates + R"(,"group_by":"Month"})", kRead + "unknown variant `Month`" + kVariants},
      {"{" + kDates + R"(,"group_by":"daily"})", kRead + "unknown variant `daily`" + kVariants},
      {"{" + kDates + R"(,"group_by":null})", kRead + "invalid type: null, expected string or map"},
      {"{" + kDates + R"(,"max_rows":-1})", kRead + "invalid value: integer `-1`, expected u64"},
      {"{" + kDates + R"(,"max_rows":"10"})", kRead + R"(invalid type: string "10", expected u64)"},
      {R"({"date_from":7,"group_by":"weekly"})",
       kRead + "invalid type: integer `7`, expected a string"},
      {R"({"date_from":"","date_to":"2024-12-31"})", "date_from" + kDate},
      {R"({"date_from":"01/01/2024","date_to":"bad"})", "date_from" + kDate},
      {R"({"date_from":"2024-01-01","date_to":"2024-02-30"})", "date_to" + kDate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text("sales_summary", Json::parse(c.arguments), true), c.message) << c.arguments;
  }
}

TEST_F(SalesSummaryTest, ByCustomerLargestFirstWithoutCancelledInvoices) {
  const Json by_customer = summary(period(Json{{"max_rows", 1000}}));
  // Leaving group_by out must give exactly the same reply as asking for customer.
  const Json by_default = summary(period(Json{{"group_by", "customer"}, {"max_rows", 1000}}));
  EXPECT_EQ(by_customer.dump(), by_default.dump());
  EXPECT_EQ(by_customer["columns"], Json::parse(R"(["CODE","COMPANYNAME","INVOICES","AMOUNT"])"));
  EXPECT_EQ(by_customer["row_count"], 11);  // every demo customer was invoiced
  EXPECT_EQ(by_customer["truncated"], false);
  // Starts far above any amount so the first row always passes the descending check.
  double previous = 1e300;
  for (const Json& row : by_customer["rows"]) {
    EXPECT_LE(row["AMOUNT"].get<double>(), previous) << row.dump();
    previous = row["AMOUNT"].get<double>();
  }
  // Begins with a space so it can follow "AND" or "WHERE" directly in the hand-written queries.
  const std::string between = " DOCDATE BETWEEN DATE '" + period()["date_from"].get<std::string>() +
                              "' AND DATE '" + today_ + "'";
  const double kept =
      scalar("SELECT SUM(LOCALDOCAMT) FROM AR_IV WHERE CANCELLED = FALSE AND" + between);
  const double all = scalar("SELECT SUM(LOCALDOCAMT) FROM AR_IV WHERE" + between);
  // The tool's total should match a direct sum of non-cancelled AR_IV amounts to within a
  // thousandth.
  EXPECT_NEAR(by_customer["total_amount"].get<double>(), kept, 0.001);
  EXPECT_GT(all, kept);  // the demo company has a cancelled invoice

  // Cut at one row: the largest customer alone, marked truncated, the total covering it only.
  const Json top = summary(period(Json{{"max_rows", 1}}));
  EXPECT_EQ(summary(period(Json{{"max_rows", 0}}))["rows"], top["rows"]);  // 0 reads one row
  EXPECT_EQ(top["row_count"], 1);
  EXPECT_EQ(top["truncated"], true);
  EXPECT_EQ(top["rows"][0], by_customer["rows"][0]);
  // With one row returned, the total equals that row's AMOUNT. This shows total_amount is summed
  // over the rows returned, not over the whole range.
  EXPECT_NEAR(top["total_amount"].get<double>(), by_customer["rows"][0]["AMOUNT"].get<double>(),
              0.001);
}

// Compares groupings by month and by customer over the same window.
TEST_F(SalesSummaryTest, ByMonthOldestFirstAndAgreeingWithCustomers) {
  const Json by_month = summary(period(Json{{"group_by", "month"}}));
  const Json by_customer = summary(period());
  EXPECT_EQ(by_month["columns"], Json::parse(R"(["YR","MTH","INVOICES","AMOUNT"])"));
  EXPECT_GE(by_month["row_count"].get<int>(), 12);
  EXPECT_LE(by_month["row_count"].get<int>(), 13);
  int previous = 0;
  for (const Json& row : by_month["rows"]) {
    // Encodes year and month as one increasing number. For example, YR 1 MTH 12 gives 112 and YR 2
    // MTH 1 gives 201, so rows must strictly increase.
    const int month = row["YR"].get<int>() * 100 + row["MTH"].get<int>();
    EXPECT_GT(month, previous);
    previous = month;
  }
  // Compared as exact Json values, so both groupings must produce the same rounded total. The
  // default max_rows of 100 covers all eleven customers.
  EXPECT_EQ(by_month["total_amount"], by_customer["total_amount"]);
}

TEST_F(SalesSummaryTest, ByItemFromSalesModuleLines) {
  const Json by_item = summary(period(Json{{"group_by", "item"}}));
  EXPECT_EQ(by_item["columns"], Json::parse(R"(["ITEMCODE","DESCRIPTION","QTY","AMOUNT"])"));
  ASSERT_GE(by_item["row_count"].get<int>(), 5);
  // Every item row must carry a positive quantity.
  for (const Json& row : by_item["rows"]) EXPECT_GT(row["QTY"].get<double>(), 0) << row.dump();
  const double lines = scalar(
      "SELECT SUM(d.LOCALAMOUNT) FROM SL_IVDTL d JOIN SL_IV iv ON iv.DOCKEY = d.DOCKEY WHERE "
      "iv.CANCELLED = FALSE AND iv.DOCDATE BETWEEN DATE '" +
      period()["date_from"].get<std::string>() + "' AND DATE '" + today_ + "'");
  // Cross-checks the item total against the SL_IVDTL line sum, using the same header filters the
  // tool uses.
  EXPECT_NEAR(by_item["total_amount"].get<double>(), lines, 0.001);
}

TEST_F(SalesSummaryTest, EmptyRangeAndBlanksAroundDates) {
  // Blanks around date_from are accepted, and so is a one-digit month in date_to. A range with no
  // invoices still returns the customer columns, an empty rows array and a 0.0 total.
  EXPECT_EQ(
      text("sales_summary", Json{{"date_from", " 1990-03-01 "}, {"date_to", "1990-3-31"}}, false),
      R"({"columns":["CODE","COMPANYNAME","INVOICES","AMOUNT"],"rows":[],"row_count":0,)"
      R"("truncated":false,"total_amount":0.0})");
}

}  // namespace
}  // namespace tallyra::tools_test
