#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "platform/env.h"
#include "sim/app/test_switches.h"
#include "support/tools/days.h"
#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "tool_fixture.h"
#include "tools/aging.h"
#include "tools/aging_sql.h"
#include "tools/outstanding_invoices.h"
#include "tools/run_query.h"

namespace tallyra::tools_test {
namespace {

using test_support::add_days;

// The note of an answer whose amounts are in these currencies (sorted), "" for fewer than two.
std::string currencies_note(const std::vector<std::string>& codes) {
  if (codes.size() < 2) return "";
  std::string names;
  for (const std::string& code : codes) names += (names.empty() ? "" : ", ") + code;
  return "Amounts are in each document's own currency (" + names +
         "); the totals add them as they stand.";
}

// Money compared in cents.
Json cents(const Json& amount) {
  return round_money(amount.is_number() ? amount.get<double>() : 0);
}

// As the documents stand today: what the knock-offs cannot be read for.
TEST(AgingSqlTest, CustomerStatementWithCode) {
  EXPECT_EQ(
      aging_sql(Party::kCustomer, "2024-05-31", "300-A0001", OpenAmounts::kAsStoredToday),
      "SELECT x.CODE, MAX(p.COMPANYNAME) AS COMPANYNAME, SUM(IIF(x.DUEDATE >= DATE '2024-05-31', "
      "x.OUTSTANDING, 0)) AS CURRENT_NOT_DUE, SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO DATE "
      "'2024-05-31') BETWEEN 1 AND 30, x.OUTSTANDING, 0)) AS DAYS_1_30, SUM(IIF(DATEDIFF(DAY FROM "
      "x.DUEDATE TO DATE '2024-05-31') BETWEEN 31 AND 60, x.OUTSTANDING, 0)) AS DAYS_31_60, "
      "SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO DATE '2024-05-31') BETWEEN 61 AND 90, "
      "x.OUTSTANDING, 0)) AS DAYS_61_90, SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO DATE "
      "'2024-05-31') > 90, x.OUTSTANDING, 0)) AS OVER_90, SUM(x.OUTSTANDING) AS TOTAL, "
      "MIN(x.CURRENCYCODE) AS CURRENCY_MIN, MAX(x.CURRENCYCODE) AS CURRENCY_MAX, COUNT(DISTINCT "
      "x.CURRENCYCODE) AS CURRENCY_COUNT FROM (SELECT d.CODE, d.DUEDATE, d.DOCAMT - d.PAYMENTAMT "
      "AS OUTSTANDING, COALESCE(NULLIF(NULLIF(TRIM(d.CURRENCYCODE), ''), '----'), 'MYR') AS "
      "CURRENCYCODE FROM AR_IV d WHERE d.CANCELLED = FALSE AND d.DOCDATE <= DATE '2024-05-31' AND "
      "d.DOCAMT - d.PAYMENTAMT <> 0 AND d.CODE = '300-A0001' UNION ALL SELECT d.CODE, d.DUEDATE, "
      "d.DOCAMT - d.PAYMENTAMT AS OUTSTANDING, COALESCE(NULLIF(NULLIF(TRIM(d.CURRENCYCODE), ''), "
      "'----'), 'MYR') AS CURRENCYCODE FROM AR_DN d WHERE d.CANCELLED = FALSE AND d.DOCDATE <= "
      "DATE '2024-05-31' AND d.DOCAMT - d.PAYMENTAMT <> 0 AND d.CODE = '300-A0001') x LEFT JOIN "
      "AR_CUSTOMER p ON p.CODE = x.CODE GROUP BY x.CODE ORDER BY 8 DESC");
}

TEST(AgingSqlTest, SupplierDocumentsAndQuotedCode) {
  EXPECT_EQ(aging_documents_sql(Party::kSupplier, "2024-01-02", "", OpenAmounts::kAsStoredToday),
            "SELECT d.CODE, d.DUEDATE, d.DOCAMT - d.PAYMENTAMT AS OUTSTANDING, "
            "COALESCE(NULLIF(NULLIF(TRIM(d.CURRENCYCODE), ''), '----'), 'MYR') AS CURRENCYCODE "
            "FROM AP_PI d WHERE d.CANCELLED = FALSE AND d.DOCDATE <= DATE '2024-01-02' AND "
            "d.DOCAMT - d.PAYMENTAMT <> 0 UNION ALL SELECT d.CODE, d.DUEDATE, d.DOCAMT - "
            "d.PAYMENTAMT AS OUTSTANDING, COALESCE(NULLIF(NULLIF(TRIM(d.CURRENCYCODE), ''), "
            "'----'), 'MYR') AS CURRENCYCODE FROM AP_SD d WHERE d.CANCELLED = FALSE AND d.DOCDATE "
            "<= DATE '2024-01-02' AND d.DOCAMT - d.PAYMENTAMT <> 0");
  const std::string sql = aging_sql(Party::kSupplier, "2024-01-02", "O'HARA");
  EXPECT_NE(sql.find(" AND d.CODE = 'O''HARA' UNION ALL "), std::string::npos);
  EXPECT_NE(sql.find(" AND d.CODE = 'O''HARA') x LEFT JOIN AP_SUPPLIER p ON "), std::string::npos);
}

// On the day asked: what live payments, credit notes and contras knocked off after it is open.
TEST(AgingSqlTest, DocumentsOpenOnTheDay) {
  const std::string later =
      "SELECT k.TODOCKEY, SUM(k.KOAMT) AS LATER FROM AR_KNOCKOFF k WHERE k.TODOCTYPE = 'IV' AND "
      "k.KODATE > DATE '2024-05-31' AND NOT EXISTS (SELECT 1 FROM (SELECT 'PM' AS DOCTYPE, "
      "DOCKEY FROM AR_PM WHERE CANCELLED = TRUE UNION ALL SELECT 'CN' AS DOCTYPE, DOCKEY FROM "
      "AR_CN WHERE CANCELLED = TRUE UNION ALL SELECT 'CT' AS DOCTYPE, DOCKEY FROM AR_CT WHERE "
      "CANCELLED = TRUE) c WHERE c.DOCTYPE = k.FROMDOCTYPE AND c.DOCKEY = k.FROMDOCKEY) GROUP BY "
      "k.TODOCKEY";
  EXPECT_EQ(knocked_off_after_sql(Party::kCustomer, "IV", "'2024-05-31'"), later);
  const std::string documents = aging_documents_sql(Party::kCustomer, "2024-05-31", "300-A0001");
  EXPECT_EQ(documents.substr(0, documents.find(" UNION ALL SELECT d.CODE")),
            "SELECT d.CODE, d.DUEDATE, d.DOCAMT - d.PAYMENTAMT + COALESCE(l.LATER, 0) AS "
            "OUTSTANDING, COALESCE(NULLIF(NULLIF(TRIM(d.CURRENCYCODE), ''), '----'), 'MYR') AS "
            "CURRENCYCODE FROM AR_IV d LEFT JOIN (" +
                later +
                ") l ON l.TODOCKEY = d.DOCKEY WHERE d.CANCELLED = FALSE AND d.DOCDATE <= DATE "
                "'2024-05-31' AND d.DOCAMT - d.PAYMENTAMT + COALESCE(l.LATER, 0) <> 0 AND d.CODE "
                "= '300-A0001'");
  EXPECT_NE(documents.find("FROM AR_DN d LEFT JOIN (SELECT k.TODOCKEY, SUM(k.KOAMT) AS LATER "
                           "FROM AR_KNOCKOFF k WHERE k.TODOCTYPE = 'DN' AND"),
            std::string::npos);
  const std::string supplier = aging_documents_sql(Party::kSupplier, "2024-05-31", "");
  for (const char* part : {"FROM AP_KNOCKOFF k WHERE k.TODOCTYPE = 'PI'",
                           "FROM AP_KNOCKOFF k WHERE k.TODOCTYPE = 'SD'",
                           "SELECT 'SP' AS DOCTYPE, DOCKEY FROM AP_SP WHERE CANCELLED = TRUE",
                           "SELECT 'SC' AS DOCTYPE, DOCKEY FROM AP_SC WHERE CANCELLED = TRUE",
                           "SELECT 'ST' AS DOCTYPE, DOCKEY FROM AP_ST WHERE CANCELLED = TRUE"}) {
    EXPECT_NE(supplier.find(part), std::string::npos) << part;
  }
}

TEST(AgingSqlTest, TotalsOverEveryPartyByCurrency) {
  EXPECT_EQ(aging_totals_sql(Party::kCustomer, "2024-05-31", ""),
            "SELECT x.CURRENCYCODE, SUM(IIF(x.DUEDATE >= DATE '2024-05-31', x.OUTSTANDING, 0)) AS "
            "CURRENT_NOT_DUE, SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO DATE '2024-05-31') BETWEEN 1 "
            "AND 30, x.OUTSTANDING, 0)) AS DAYS_1_30, SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO DATE "
            "'2024-05-31') BETWEEN 31 AND 60, x.OUTSTANDING, 0)) AS DAYS_31_60, "
            "SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO DATE '2024-05-31') BETWEEN 61 AND 90, "
            "x.OUTSTANDING, 0)) AS DAYS_61_90, SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO DATE "
            "'2024-05-31') > 90, x.OUTSTANDING, 0)) AS OVER_90, SUM(x.OUTSTANDING) AS TOTAL FROM "
            "(" +
                aging_documents_sql(Party::kCustomer, "2024-05-31", "") +
                ") x GROUP BY x.CURRENCYCODE");
}

TEST(AgingShapeTest, CodeIsTrimmedAndUpperCased) {
  EXPECT_EQ(aging_code(" 300-a0001\t"), "300-A0001");
  EXPECT_EQ(aging_code("  "), "");
  EXPECT_EQ(aging_code("straße"), "STRASSE");
}

TEST(AgingShapeTest, ResultKeysAndTotals) {
  QueryResult rows;
  rows.rows = {Json::parse(R"({"CODE":"C1","COMPANYNAME":"One","CURRENT_NOT_DUE":10.005,)"
                           R"("DAYS_1_30":0,"DAYS_31_60":0,"DAYS_61_90":0,"OVER_90":-5,)"
                           R"("TOTAL":5.005})"),
               Json::parse(R"({"CODE":"C2","COMPANYNAME":null,"CURRENT_NOT_DUE":0.001,)"
                           R"("DAYS_1_30":1500,"DAYS_31_60":0,"DAYS_61_90":0,"OVER_90":0,)"
                           R"("TOTAL":1500.001})")};
  rows.row_count = 2;
  const Json totals = aging_totals_of(rows.rows);
  EXPECT_EQ(aging_result("2024-05-31", Party::kSupplier, totals, rows).dump(),
            R"({"as_at":"2024-05-31","party":"supplier","totals":{"CURRENT_NOT_DUE":10.01,)"
            R"("DAYS_1_30":1500.0,"DAYS_31_60":0.0,"DAYS_61_90":0.0,"OVER_90":-5.0,)"
            R"("TOTAL":1505.01},"rows":[{"CODE":"C1","COMPANYNAME":"One","CURRENT_NOT_DUE":10.005,)"
            R"("DAYS_1_30":0,"DAYS_31_60":0,"DAYS_61_90":0,"OVER_90":-5,"TOTAL":5.005},)"
            R"({"CODE":"C2","COMPANYNAME":null,"CURRENT_NOT_DUE":0.001,"DAYS_1_30":1500,)"
            R"("DAYS_31_60":0,"DAYS_61_90":0,"OVER_90":0,"TOTAL":1500.001}]})");

  rows.truncated = true;
  const Json cut = aging_result("2024-05-31", Party::kCustomer, totals, rows);
  EXPECT_EQ(cut.back(), true);
  EXPECT_EQ((--cut.end()).key(), "truncated");
  const Json noted = aging_result("2024-05-31", Party::kCustomer, totals, rows, "So it is.");
  EXPECT_EQ((--noted.end()).key(), "note");
  EXPECT_EQ((--(--noted.end())).key(), "truncated");
  EXPECT_EQ(noted["note"], "So it is.");

  EXPECT_EQ(aging_result("2024-05-31", Party::kCustomer, aging_totals_of({}), QueryResult{}).dump(),
            R"({"as_at":"2024-05-31","party":"customer","totals":{"CURRENT_NOT_DUE":0.0,)"
            R"("DAYS_1_30":0.0,"DAYS_31_60":0.0,"DAYS_61_90":0.0,"OVER_90":0.0,"TOTAL":0.0},)"
            R"("rows":[]})");
}

// The currency columns of the query are read and then leave the rows; a party whose documents
// are in more than two currencies cannot name them all.
TEST(AgingShapeTest, CurrencyColumnsLeaveTheRows) {
  std::vector<Json> rows = {
      Json::parse(R"({"CODE":"C1","TOTAL":5,"CURRENCY_MIN":"MYR","CURRENCY_MAX":"MYR",)"
                  R"("CURRENCY_COUNT":1})"),
      Json::parse(R"({"CODE":"C2","TOTAL":7,"CURRENCY_MIN":"SGD","CURRENCY_MAX":"USD",)"
                  R"("CURRENCY_COUNT":2})")};
  const AgingCurrencies two = take_aging_currencies(rows);
  EXPECT_EQ(two.codes, (CurrencySet{"MYR", "SGD", "USD"}));
  EXPECT_TRUE(two.complete);
  EXPECT_EQ(Json(rows).dump(), R"([{"CODE":"C1","TOTAL":5},{"CODE":"C2","TOTAL":7}])");

  rows = {Json::parse(R"({"CODE":"C3","TOTAL":1,"CURRENCY_MIN":"EUR","CURRENCY_MAX":"USD",)"
                      R"("CURRENCY_COUNT":3})")};
  const AgingCurrencies three = take_aging_currencies(rows);
  EXPECT_EQ(three.codes, (CurrencySet{"EUR", "USD"}));
  EXPECT_FALSE(three.complete);
  EXPECT_EQ(Json(rows).dump(), R"([{"CODE":"C3","TOTAL":1}])");

  std::vector<Json> none;
  EXPECT_TRUE(take_aging_currencies(none).codes.empty());
}

TEST(AgingShapeTest, ToolRecord) {
  EXPECT_EQ(
      tool_record_json(aging_tool().route.tool).dump(),
      R"({"name":"aging","description":"Aging of unpaid invoices and debit notes for customers )"
      R"((money owed to you) or suppliers (money you owe), in buckets by days past due: current, )"
      R"(1-30, 31-60, 61-90, over 90.","inputSchema":{"type":"object","properties":{)"
      R"("party":{"$ref":"#/$defs/Party","description":"customer (money owed to you) or )"
      R"(supplier (money you owe)."},)"
      R"("as_at":{"type":"string","description":"YYYY-MM-DD; defaults to today.","default":""},)"
      R"("code":{"type":"string","description":"Only this customer/supplier code (optional).",)"
      R"("default":""}},"required":["party"],"additionalProperties":false,)"
      R"("$defs":{"Party":{"type":"string","enum":["customer","supplier"]}},)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
      R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// aging beside outstanding_invoices and run_query on the demo company.
class AgingTest : public ToolTest {
 protected:
  AgingTest() {
    registry_.add_route(aging_tool().route);
    registry_.add_route(outstanding_invoices_tool().route);
    registry_.add_route(run_query_tool().route);
  }
  ~AgingTest() override { set_today_for_tests(nullptr); }

  Json result(const std::string& name, Json arguments) {
    return value_in(registry_, name, std::move(arguments));
  }
  std::string failure(const std::string& name, Json arguments) {
    return error_text_in(registry_, name, std::move(arguments));
  }
  Json aging_of(const std::string& party, const std::string& as_at, const std::string& code = "") {
    return result("aging", Json{{"party", party}, {"as_at", as_at}, {"code", code}});
  }
  // Runs one of the aging coroutines to its end on the fixture's pool.
  Result<Json> wait_for(asio::awaitable<Result<Json>> work) {
    auto wrapped =
        [](asio::awaitable<Result<Json>> inner) -> asio::awaitable<std::optional<Result<Json>>> {
      co_return co_await std::move(inner);
    };
    return *asio::co_spawn(pool(), wrapped(std::move(work)), asio::use_future).get();
  }
  // The query's one number, by column name.
  Json scalar(const std::string& sql, const std::string& column) {
    const Json rows = result("run_query", Json{{"sql", sql}})["rows"];
    return rows.empty() ? Json() : rows[0][column];
  }
  // The first column of every row of `sql`, which must be text.
  std::vector<std::string> texts(const std::string& sql) {
    std::vector<std::string> out;
    const Json answer = result("run_query", Json{{"sql", sql}});
    for (const Json& row : answer["rows"]) {
      out.push_back(row.begin()->get<std::string>());
    }
    return out;
  }
  std::vector<std::string> open_currencies(const std::string& day, bool customers,
                                           bool invoices_only);

  ToolRegistry registry_;
};

TEST_F(AgingTest, ArgumentsThatDoNotRead) {
  const std::string prefix = "failed to deserialize parameters: ";
  const std::vector<std::pair<Json, std::string>> cases = {
      {Json::object(), "missing field `party`"},
      {Json{{"as_at", "2024-01-01"}}, "missing field `party`"},
      {Json{{"party", "Customer"}},
       "unknown variant `Customer`, expected `customer` or `supplier`"},
      {Json{{"party", "customer "}},
       "unknown variant `customer `, expected `customer` or `supplier`"},
      {Json{{"party", ""}}, "unknown variant ``, expected `customer` or `supplier`"},
      {Json{{"party", 1}}, "invalid type: integer `1`, expected string or map"},
      {Json{{"party", nullptr}}, "invalid type: null, expected string or map"},
      {Json{{"party", Json::object()}}, "invalid value: map, expected map with a single key"},
      {Json{{"party", Json{{"customer", nullptr}, {"supplier", nullptr}}}},
       "invalid value: map, expected map with a single key"},
      {Json{{"party", Json{{"customer", 1}}}}, "invalid type: integer `1`, expected unit"},
      {Json{{"party", Json{{"Supplier", nullptr}}}},
       "unknown variant `Supplier`, expected `customer` or `supplier`"},
      {Json{{"party", "customer"}, {"as_at", nullptr}}, "invalid type: null, expected a string"},
      {Json{{"party", "customer"}, {"code", 300}},
       "invalid type: integer `300`, expected a string"},
      // The first wrong entry wins, before a missing field.
      {Json{{"as_at", false}, {"party", 1}}, "invalid type: boolean `false`, expected a string"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments.dump());
    EXPECT_EQ(failure("aging", arguments), prefix + message);
  }
}

TEST_F(AgingTest, PartyAsAOneKeyMapAndAsAtDefaults) {
  set_today_for_tests([] { return std::string("2031-03-04"); });
  const Json got = result("aging", Json{{"party", Json{{"supplier", nullptr}}}});
  EXPECT_EQ(got["as_at"], "2031-03-04");
  EXPECT_EQ(got["party"], "supplier");
  EXPECT_EQ(result("aging", Json{{"party", "customer"}, {"as_at", " \t"}})["as_at"], "2031-03-04");
  EXPECT_EQ(result("aging", Json{{"party", "customer"}, {"as_at", " 2024-2-9 "}})["as_at"],
            "2024-02-09");
}

TEST_F(AgingTest, BadDateIsAnErrorResult) {
  for (const char* as_at : {"2024-13-01", "2023-02-29", "31/12/2024", "2024-01-01 10:00"}) {
    SCOPED_TRACE(as_at);
    EXPECT_EQ(failure("aging", Json{{"party", "customer"}, {"as_at", as_at}}),
              "as_at must be a date in YYYY-MM-DD format");
  }
}

// Debit notes are in aging and not in outstanding_invoices; on the demo company every debit note
// is paid, so both cover the same documents and must agree customer by customer.
TEST_F(AgingTest, CustomerTotalsAgreeWithOutstandingInvoices) {
  ASSERT_EQ(scalar("SELECT COUNT(*) AS N FROM AR_DN WHERE CANCELLED = FALSE AND "
                   "DOCAMT - PAYMENTAMT <> 0",
                   "N"),
            0);
  const std::string today = today_text();
  const Json aging = aging_of("customer", today);
  const Json invoices = result("outstanding_invoices", Json{{"as_of", today}, {"max_rows", 5000}});
  ASSERT_EQ(invoices["truncated"], false);

  std::map<std::string, double> by_customer;
  for (const Json& row : invoices["rows"]) {
    by_customer[row["CODE"].get<std::string>()] += row["OUTSTANDING"].get<double>();
  }
  ASSERT_GE(aging["rows"].size(), 3u);
  ASSERT_EQ(aging["rows"].size(), by_customer.size());
  double previous = 1e300;
  for (const Json& row : aging["rows"]) {
    const std::string code = row["CODE"].get<std::string>();
    SCOPED_TRACE(code);
    EXPECT_EQ(cents(row["TOTAL"]), round_money(by_customer[code]));
    EXPECT_TRUE(row["COMPANYNAME"].is_string());
    EXPECT_LE(row["TOTAL"].get<double>(), previous);  // largest first
    previous = row["TOTAL"].get<double>();
    std::vector<std::string> keys;
    for (const auto& [key, value] : row.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"CODE", "COMPANYNAME", "CURRENT_NOT_DUE", "DAYS_1_30",
                                              "DAYS_31_60", "DAYS_61_90", "OVER_90", "TOTAL"}));
  }
  EXPECT_EQ(aging["totals"]["TOTAL"], invoices["total_outstanding"]);
  // The demo company has invoices in every bucket.
  for (std::string_view key : kAgingAmountKeys) {
    EXPECT_GT(aging["totals"][std::string(key)].get<double>(), 0) << key;
  }
}

// A supplier's aging total is what the company owes it: the supplier's ledger balance in the
// supplier's own currency (every supplier payment is applied in full). The balance kept on the
// supplier is in ringgit, which is not the aging's figure for a supplier abroad.
TEST_F(AgingTest, SupplierAgingMatchesTheSupplierBalances) {
  const Json aging = aging_of("supplier", today_text());
  EXPECT_EQ(aging["party"], "supplier");
  const Json suppliers =
      result("run_query",
             Json{{"sql",
                   "SELECT s.CODE, MAX(s.COMPANYNAME) AS COMPANYNAME, SUM(t.CR - t.DR) AS "
                   "OUTSTANDING FROM AP_SUPPLIER s JOIN GL_TRANS t ON t.CODE = s.CODE WHERE "
                   "t.CANCELLED = FALSE GROUP BY s.CODE HAVING SUM(t.CR - t.DR) <> 0 ORDER BY "
                   "s.CODE"}})["rows"];
  ASSERT_GE(suppliers.size(), 2u);
  ASSERT_EQ(aging["rows"].size(), suppliers.size());
  std::map<std::string, Json> by_code;
  for (const Json& row : aging["rows"]) by_code[row["CODE"].get<std::string>()] = row;
  for (const Json& supplier : suppliers) {
    const std::string code = supplier["CODE"].get<std::string>();
    SCOPED_TRACE(code);
    ASSERT_TRUE(by_code.count(code));
    EXPECT_EQ(cents(by_code[code]["TOTAL"]), cents(supplier["OUTSTANDING"]));
    EXPECT_EQ(by_code[code]["COMPANYNAME"], supplier["COMPANYNAME"]);
  }
  // One invoice held back for over 90 days, another under 30.
  EXPECT_GT(aging["totals"]["OVER_90"].get<double>(), 0);
  EXPECT_GT(aging["totals"]["DAYS_1_30"].get<double>(), 0);
}

// The bucket of a document so many days past due.
std::string bucket_of(const Json& days_overdue) {
  if (!days_overdue.is_number()) return "";
  const auto days = days_overdue.get<std::int64_t>();
  if (days <= 0) return "CURRENT_NOT_DUE";
  if (days <= 30) return "DAYS_1_30";
  if (days <= 60) return "DAYS_31_60";
  if (days <= 90) return "DAYS_61_90";
  return "OVER_90";
}

// One invoice moved through the buckets by the day the aging is taken. Its customer's other
// invoices move too: each bucket must hold what outstanding_invoices, taken on the same day,
// says is that many days overdue.
TEST_F(AgingTest, BucketsByAsAt) {
  const Json open =
      result("outstanding_invoices", Json{{"as_of", today_text()}, {"max_rows", 5000}});
  Json invoice;
  for (const Json& row : open["rows"]) {
    if (row["DUEDATE"].is_string() && row["DOCDATE"] < row["DUEDATE"]) invoice = row;
  }
  ASSERT_TRUE(invoice.is_object());
  const std::string code = invoice["CODE"].get<std::string>();
  const std::string due = invoice["DUEDATE"].get<std::string>();
  SCOPED_TRACE(invoice["DOCNO"].get<std::string>() + " of " + code + " due " + due);

  const std::vector<std::pair<int, std::string>> cases = {
      {0, "CURRENT_NOT_DUE"}, {1, "DAYS_1_30"},       {30, "DAYS_1_30"},  {31, "DAYS_31_60"},
      {60, "DAYS_31_60"},     {61, "DAYS_61_90"},     {90, "DAYS_61_90"}, {91, "OVER_90"},
      {400, "OVER_90"},       {-1, "CURRENT_NOT_DUE"}};
  for (const auto& [days, bucket] : cases) {
    const std::string as_at = add_days(due, days);
    SCOPED_TRACE(as_at);
    const Json invoices =
        result("outstanding_invoices",
               Json{{"as_of", as_at}, {"customer_code", code}, {"max_rows", 5000}});
    std::map<std::string, double> expected;
    for (const Json& row : invoices["rows"]) {
      if (row["DOCNO"] == invoice["DOCNO"]) {
        EXPECT_EQ(row["DAYS_OVERDUE"], days);
        EXPECT_EQ(bucket_of(row["DAYS_OVERDUE"]), bucket);
      }
      expected[bucket_of(row["DAYS_OVERDUE"])] += row["OUTSTANDING"].get<double>();
      expected["TOTAL"] += row["OUTSTANDING"].get<double>();
    }
    const Json aging = aging_of("customer", as_at, code);
    ASSERT_EQ(aging["rows"].size(), 1u);
    for (std::string_view key : kAgingAmountKeys) {
      const std::string name(key);
      EXPECT_EQ(aging["totals"][name], round_money(expected[name])) << name;
      EXPECT_EQ(cents(aging["rows"][0][name]), round_money(expected[name])) << name;
    }
  }

  // Dated after the day it is taken: left out of both.
  const std::string before = add_days(invoice["DOCDATE"].get<std::string>(), -1);
  const Json invoices = result(
      "outstanding_invoices", Json{{"as_of", before}, {"customer_code", code}, {"max_rows", 5000}});
  double total = 0;
  for (const Json& row : invoices["rows"]) {
    EXPECT_NE(row["DOCNO"], invoice["DOCNO"]);
    total += row["OUTSTANDING"].get<double>();
  }
  EXPECT_EQ(aging_of("customer", before, code)["totals"]["TOTAL"], round_money(total));
}

TEST_F(AgingTest, CodeFilter) {
  const std::string today = today_text();
  const Json one = aging_of("customer", today, "300-A0001");
  ASSERT_EQ(one["rows"].size(), 1u);
  EXPECT_EQ(one["rows"][0]["CODE"], "300-A0001");
  // Compared upper-cased and trimmed, as the ledger compares it.
  EXPECT_EQ(aging_of("customer", today, " 300-a0001 ").dump(), one.dump());
  // A quote is part of the literal; it matches no party.
  const Json quoted = aging_of("customer", today, "300-A0001' OR 'X'='X");
  EXPECT_EQ(quoted["rows"], Json::array());
  for (std::string_view key : kAgingAmountKeys) {
    EXPECT_EQ(quoted["totals"][std::string(key)].dump(), "0.0");
  }
  // A supplier code is no customer.
  EXPECT_EQ(aging_of("customer", today, "400-P0001")["rows"], Json::array());
}

// More parties than the row limit: the rows say they were cut, and the totals still cover every
// party.
TEST_F(AgingTest, RowsCutAtTheLimitKeepWholeTotals) {
  const std::string today = today_text();
  const Json whole = aging_of("customer", today);
  ASSERT_GE(whole["rows"].size(), 3u);
  EXPECT_FALSE(whole.contains("truncated"));

  AgingParams params{Party::kCustomer, today, ""};
  Result<Json> cut = wait_for(aging_report(server().com_worker(), params, 2));
  ASSERT_TRUE(cut.ok()) << cut.error().text();
  EXPECT_EQ(cut->at("rows").size(), 2u);
  EXPECT_EQ(cut->at("rows")[0], whole["rows"][0]);
  EXPECT_EQ(cut->at("totals"), whole["totals"]);
  EXPECT_EQ(cut->at("truncated"), true);
  // The currencies come from every party's documents too, not from the rows listed.
  EXPECT_EQ(cut->at("note"), whole["note"]);
  EXPECT_EQ(whole["note"], currencies_note(open_currencies(today, true, false)));
}

// What the statement of account attaches.
TEST_F(AgingTest, TotalsForTheStatement) {
  const std::string today = today_text();
  Result<Json> totals =
      wait_for(aging_totals(server().com_worker(), Party::kCustomer, today, "300-a0001"));
  ASSERT_TRUE(totals.ok());
  EXPECT_EQ(*totals, aging_of("customer", today, "300-A0001")["totals"]);

  Result<Json> refused =
      wait_for(aging_totals(server().com_worker(), Party::kSupplier, "1.1.2024", ""));
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(refused.error().is_com());
  EXPECT_EQ(refused.error().text(), "as_at must be a date in YYYY-MM-DD format");
}

// The documents and what each had open on a day (AMT), with its currency code as stored (CUR),
// taken independently of the tool's way: each document less what live documents knocked off on
// or before the day.
std::string open_documents_sql(const std::string& day, bool customers, bool invoices_only,
                               const std::string& code = "") {
  const std::string knock_offs = customers ? "AR_KNOCKOFF" : "AP_KNOCKOFF";
  const std::string payments = customers ? "AR_PM" : "AP_SP";
  const std::string notes = customers ? "AR_CN" : "AP_SC";
  std::string sql;
  for (const std::string& table : customers ? std::vector<std::string>{"AR_IV", "AR_DN"}
                                            : std::vector<std::string>{"AP_PI", "AP_SD"}) {
    if (invoices_only && !sql.empty()) break;
    if (!sql.empty()) sql += " UNION ALL ";
    sql += "SELECT d.DOCAMT - COALESCE((SELECT SUM(k.KOAMT) FROM " + knock_offs +
           " k WHERE k.TODOCKEY = d.DOCKEY AND k.KODATE <= DATE '" + day +
           "' AND NOT EXISTS (SELECT 1 FROM " + payments +
           " p WHERE p.DOCKEY = k.FROMDOCKEY AND p.CANCELLED) AND NOT EXISTS (SELECT 1 FROM " +
           notes +
           " n WHERE n.DOCKEY = k.FROMDOCKEY AND n.CANCELLED)), 0) AS AMT, "
           "d.CURRENCYCODE AS CUR FROM " +
           table +
           " d WHERE d.CANCELLED = FALSE AND d.DOCDATE "
           "<= DATE '" +
           day + "'" + (code.empty() ? "" : " AND d.CODE = '" + code + "'");
  }
  return sql;
}

// The sum of what was open on the day.
std::string open_on_sql(const std::string& day, bool customers, bool invoices_only,
                        const std::string& code = "") {
  return "SELECT COALESCE(SUM(o.AMT), 0) AS OPEN_AMOUNT FROM (" +
         open_documents_sql(day, customers, invoices_only, code) + ") o";
}

// The currency codes of the documents open on the day, sorted, without repeats.
std::string open_currencies_sql(const std::string& day, bool customers, bool invoices_only) {
  return "SELECT DISTINCT o.CUR FROM (" + open_documents_sql(day, customers, invoices_only) +
         ") o WHERE o.AMT <> 0 ORDER BY o.CUR";
}

std::vector<std::string> AgingTest::open_currencies(const std::string& day, bool customers,
                                                    bool invoices_only) {
  return texts(open_currencies_sql(day, customers, invoices_only));
}

// On days in the past the answers count what was open then: payments made after the day are
// still owed, and cancelled payments and credit notes never paid anything.
// The demo company's parties abroad make most of these totals add several currencies: the only
// note then names the currencies of the documents open on the day.
TEST_F(AgingTest, PastDatesCountWhatWasOpenThen) {
  const std::string today = today_text();
  for (int days_ago : {0, 20, 45, 90, 100, 150, 200, 250, 300}) {
    const std::string day = add_days(today, -days_ago);
    SCOPED_TRACE(day);
    for (const bool customers : {true, false}) {
      const Json aging = aging_of(customers ? "customer" : "supplier", day);
      EXPECT_EQ(aging.value("note", ""), currencies_note(open_currencies(day, customers, false)));
      EXPECT_EQ(aging["totals"]["TOTAL"],
                cents(scalar(open_on_sql(day, customers, false), "OPEN_AMOUNT")))
          << (customers ? "customers" : "suppliers");
    }
    const Json invoices = result("outstanding_invoices", Json{{"as_of", day}, {"max_rows", 5000}});
    ASSERT_EQ(invoices["truncated"], false);
    EXPECT_EQ(invoices.value("note", ""), currencies_note(open_currencies(day, true, true)));
    EXPECT_EQ(invoices["total_outstanding"],
              cents(scalar(open_on_sql(day, true, true), "OPEN_AMOUNT")));
    for (const Json& row : invoices["rows"]) {
      EXPECT_EQ(cents(row["OUTSTANDING"]),
                round_money(row["DOCAMT"].get<double>() - row["PAYMENTAMT"].get<double>()))
          << row["DOCNO"];
    }
  }
}

// One customer's figures worked out by hand from its documents (days ago in brackets): a bulk
// order of RM 18,600.00 (300) paid 6,000 (280), 5,000 (200) and 7,600 (45); festive stock of
// RM 9,450.00 (190) paid 4,000 (130), a 3,000 payment that bounced (100, cancelled), a 700 credit
// note withdrawn (90, cancelled), and 1,450 of a 2,500 payment (25). Both on 30 days.
TEST_F(AgingTest, PartPaidInvoicesOfOneCustomerByHand) {
  const struct {
    int days_ago;
    std::vector<double> buckets;  // CURRENT_NOT_DUE .. OVER_90, TOTAL
  } cases[] = {
      {250, {0, 12600, 0, 0, 0, 12600}},    // bulk 20 days past due
      {100, {0, 0, 5450, 0, 7600, 13050}},  // festive 60 days, bulk 170
      {90, {0, 0, 0, 5450, 7600, 13050}},   // festive 70 days; the credit note was withdrawn
      {30, {0, 0, 0, 0, 5450, 5450}},       // bulk paid off 45 days ago
      {0, {0, 0, 0, 0, 4000, 4000}},        // 1,050 of the last payment is unapplied
  };
  for (const auto& c : cases) {
    const std::string day = add_days(today_text(), -c.days_ago);
    SCOPED_TRACE(day);
    const Json aging = aging_of("customer", day, "300-K0001");
    ASSERT_EQ(aging["rows"].size(), 1u);
    for (std::size_t i = 0; i < kAgingAmountKeys.size(); ++i) {
      const std::string key(kAgingAmountKeys[i]);
      EXPECT_EQ(aging["totals"][key].dump(), Json(c.buckets[i]).dump()) << key;
    }
  }
  // The invoices as they stood 100 days ago: paid so far, and open.
  const Json invoices = result("outstanding_invoices", Json{{"as_of", add_days(today_text(), -100)},
                                                            {"customer_code", "300-K0001"}});
  ASSERT_EQ(invoices["rows"].size(), 2u);
  const std::vector<std::vector<double>> expected = {{18600, 11000, 7600, 170},
                                                     {9450, 4000, 5450, 60}};
  for (std::size_t i = 0; i < 2; ++i) {
    const Json& row = invoices["rows"][i];
    EXPECT_EQ(cents(row["DOCAMT"]), expected[i][0]);
    EXPECT_EQ(cents(row["PAYMENTAMT"]), expected[i][1]);
    EXPECT_EQ(cents(row["OUTSTANDING"]), expected[i][2]);
    EXPECT_EQ(row["DAYS_OVERDUE"], static_cast<int>(expected[i][3]));
  }
  EXPECT_EQ(invoices["total_outstanding"], 13050.0);
}

// Parties abroad are aged in their own currency: US dollars and Singapore dollars.
TEST_F(AgingTest, ForeignCurrencyPartiesOnPastDates) {
  const struct {
    const char* party;
    const char* code;
    int days_ago;
    std::vector<double> buckets;
  } cases[] = {
      {"customer", "300-W0001", 100, {8240.5, 0, 0, 7500, 0, 15740.5}},
      {"customer", "300-W0001", 10, {0, 0, 5240.5, 0, 0, 5240.5}},
      {"customer", "300-H0001", 100, {0, 4380, 0, 0, 0, 4380}},
      {"supplier", "400-S0001", 100, {0, 0, 0, 8300, 0, 8300}},
      {"supplier", "400-S0001", 45, {0, 6780.4, 0, 0, 0, 6780.4}},
  };
  for (const auto& c : cases) {
    const std::string day = add_days(today_text(), -c.days_ago);
    SCOPED_TRACE(std::string(c.code) + " " + day);
    const Json totals = aging_of(c.party, day, c.code)["totals"];
    for (std::size_t i = 0; i < kAgingAmountKeys.size(); ++i) {
      const std::string key(kAgingAmountKeys[i]);
      EXPECT_EQ(totals[key].dump(), Json(c.buckets[i]).dump()) << key;
    }
  }
}

// Totals over parties in different currencies say so and name them; one party, or parties all
// in one currency, answer as before: no note, the same keys.
TEST_F(AgingTest, NoteNamesTheCurrenciesTheTotalsAdd) {
  const std::string day = add_days(today_text(), -100);
  const std::string three =
      "Amounts are in each document's own currency (MYR, SGD, USD); the totals add them as they "
      "stand.";
  const std::string two =
      "Amounts are in each document's own currency (MYR, SGD); the totals add them as they "
      "stand.";
  const struct {
    const char* party;
    const char* code;
    std::string note;
  } cases[] = {
      {"customer", "", three},       {"supplier", "", two},         {"customer", "300-W0001", ""},
      {"customer", "300-H0001", ""}, {"customer", "300-K0001", ""}, {"supplier", "400-S0001", ""},
      {"supplier", "400-G0001", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.party) + " " + c.code);
    const Json aging = aging_of(c.party, day, c.code);
    std::vector<std::string> keys;
    for (const auto& [key, value] : aging.items()) keys.push_back(key);
    if (c.note.empty()) {
      EXPECT_EQ(keys, (std::vector<std::string>{"as_at", "party", "totals", "rows"}));
    } else {
      EXPECT_EQ(keys, (std::vector<std::string>{"as_at", "party", "totals", "rows", "note"}));
      EXPECT_EQ(aging["note"], c.note);
    }
    for (const Json& row : aging["rows"]) {
      std::vector<std::string> row_keys;
      for (const auto& [key, value] : row.items()) row_keys.push_back(key);
      EXPECT_EQ(row_keys,
                (std::vector<std::string>{"CODE", "COMPANYNAME", "CURRENT_NOT_DUE", "DAYS_1_30",
                                          "DAYS_31_60", "DAYS_61_90", "OVER_90", "TOTAL"}));
    }
  }
  // The customer invoices alone: the same three currencies, and one for a customer abroad.
  EXPECT_EQ(result("outstanding_invoices", Json{{"as_of", day}, {"max_rows", 5000}})["note"],
            three);
  EXPECT_FALSE(result("outstanding_invoices", Json{{"as_of", day}, {"customer_code", "300-W0001"}})
                   .contains("note"));
}

// When the knock-offs cannot be read the amounts are those open today, and for a day in the past
// the answer says so; for today it needs no note.
TEST_F(AgingTest, AmountsOpenTodayWhenKnockOffsCannotBeRead) {
  const std::string day = add_days(today_text(), -100);
  const std::string note =
      "Amounts are those open today: the dates of payments and credit notes "
      "could not be read, so what was paid after " +
      day + " counts as paid.";
  auto failing_once = [] {
    platform::env_set("TALLYRA_SIM_FAIL", "NewDataSet=0x80004005:once");
    sim::reset_test_switch_counts();
  };
  failing_once();
  const Json aging = aging_of("customer", day, "300-K0001");
  EXPECT_EQ(aging["totals"]["TOTAL"], 4000.0);
  EXPECT_EQ(aging["note"], note);
  EXPECT_EQ((--aging.end()).key(), "note");
  failing_once();
  const Json invoices =
      result("outstanding_invoices", Json{{"as_of", day}, {"customer_code", "300-K0001"}});
  EXPECT_EQ(invoices["total_outstanding"], 4000.0);
  EXPECT_EQ(invoices["note"], note);
  failing_once();
  EXPECT_FALSE(aging_of("customer", today_text(), "300-K0001").contains("note"));
  platform::env_unset("TALLYRA_SIM_FAIL");
  sim::reset_test_switch_counts();
}

}  // namespace
}  // namespace tallyra::tools_test
