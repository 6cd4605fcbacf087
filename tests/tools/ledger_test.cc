/*
 * Tests account_ledger: the shaping of a ledger from its head, opening balance, movements and
 * sign, the readers of the name, opening and period-total rows, and the SQL each query is built
 * from. Further tests check the tool record, calls on the demo company through a registry, and how
 * a failed query is answered and logged. The shaping tests reuse one worked example: opening 100,
 * a debit of 50, then a credit of 30.
 */
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tallyr/dates.h"
#include "tool_fixture.h"
#include "tools/account_ledger.h"
#include "tools/ledger_shape.h"
#include "tools/ledger_sql.h"

namespace tallyra::tools_test {
namespace {

// The two movements of the worked example: a debit of 50, then a credit of 30.
QueryResult example_movements() {
  // Only the fields the shaper reads or passes on are filled; truncated keeps its default.
  QueryResult result;
  result.columns = {"POSTDATE", "DOCNO", "DOCTYPE", "JOURNAL", "DESCRIPTION", "DEBIT", "CREDIT"};
  result.rows = {Json::parse(R"({"POSTDATE":"2024-03-04","DOCNO":"IV-00001","DOCTYPE":"IV",)"
                             R"("JOURNAL":"SALES","DESCRIPTION":"Sales","DEBIT":50,"CREDIT":0})"),
                 Json::parse(R"({"POSTDATE":"2024-03-09","DOCNO":"OR-00001","DOCTYPE":"OR",)"
                             R"("JOURNAL":"CASH","DESCRIPTION":"Payment","DEBIT":0,"CREDIT":30})")};
  result.row_count = 2;
  return result;
}

// Code, name, date_from and date_to, in that order.
LedgerHead example_head() {
  return LedgerHead{"300-A0001", "Aneka Retail", "2024-03-01", "2024-03-31"};
}

// With sign 1 the running balance is 100 + 50 = 150, then 150 - 30 = 120, and the closing balance
// equals the last line's balance.
TEST(LedgerShapeTest, WorkedExampleDebitPositive) {
  EXPECT_EQ(shape_ledger(example_head(), 100, example_movements(), 1).dump(),
            R"({"code":"300-A0001","name":"Aneka Retail","date_from":"2024-03-01",)"
            R"("date_to":"2024-03-31","opening_balance":100.0,"total_debit":50.0,)"
            R"("total_credit":30.0,"closing_balance":120.0,"truncated":false,"lines":[)"
            R"({"POSTDATE":"2024-03-04","DOCNO":"IV-00001","DOCTYPE":"IV","JOURNAL":"SALES",)"
            R"("DESCRIPTION":"Sales","DEBIT":50,"CREDIT":0,"BALANCE":150.0},)"
            R"({"POSTDATE":"2024-03-09","DOCNO":"OR-00001","DOCTYPE":"OR","JOURNAL":"CASH",)"
            R"("DESCRIPTION":"Payment","DEBIT":0,"CREDIT":30,"BALANCE":120.0}]})");
}

// With sign -1, opening, running and closing balances are negated (-100, -150, -120), but
// total_debit and total_credit stay as posted.
TEST(LedgerShapeTest, WorkedExampleCreditPositiveSignsBalancesButNotTotals) {
  EXPECT_EQ(shape_ledger(example_head(), 100, example_movements(), -1).dump(),
            R"({"code":"300-A0001","name":"Aneka Retail","date_from":"2024-03-01",)"
            R"("date_to":"2024-03-31","opening_balance":-100.0,"total_debit":50.0,)"
            R"("total_credit":30.0,"closing_balance":-120.0,"truncated":false,"lines":[)"
            R"({"POSTDATE":"2024-03-04","DOCNO":"IV-00001","DOCTYPE":"IV","JOURNAL":"SALES",)"
            R"("DESCRIPTION":"Sales","DEBIT":50,"CREDIT":0,"BALANCE":-150.0},)"
            R"({"POSTDATE":"2024-03-09","DOCNO":"OR-00001","DOCTYPE":"OR","JOURNAL":"CASH",)"
            R"("DESCRIPTION":"Payment","DEBIT":0,"CREDIT":30,"BALANCE":-120.0}]})");
}

// A null name and a missing date_from come out as null. Negating zero balances must still give
// 0.0, which the -1 sign here checks.
TEST(LedgerShapeTest, WithoutStartDateOrLinesEveryFigureIsZeroNeverMinusZero) {
  const LedgerHead head{"400-K0001", nullptr, std::nullopt, "2024-12-31"};
  EXPECT_EQ(shape_ledger(head, 0, QueryResult{}, -1).dump(),
            R"({"code":"400-K0001","name":null,"date_from":null,"date_to":"2024-12-31",)"
            R"("opening_balance":0.0,"total_debit":0.0,"total_credit":0.0,)"
            R"("closing_balance":0.0,"truncated":false,"lines":[]})");
}

// The string "12.50" and the null count as zero, so the first balance is 0.0. The raw values are
// still echoed.
TEST(LedgerShapeTest, AmountsThatAreNotNumbersCountAsZeroAndRunningSumsStayUnrounded) {
  QueryResult movements;
  movements.rows = {Json::parse(R"({"DEBIT":"12.50","CREDIT":null})"),
                    Json::parse(R"({"DEBIT":0.004})"), Json::parse(R"({"DEBIT":0.004})")};
  const Json ledger = shape_ledger(LedgerHead{"X", nullptr, std::nullopt, "2024-01-01"}, 0,
                                   std::move(movements), 1);
  EXPECT_EQ(ledger["lines"][0].dump(), R"({"DEBIT":"12.50","CREDIT":null,"BALANCE":0.0})");
  // Balances accumulate at full precision and are rounded to cents only when written: 0.004 +
  // 0.004 = 0.008 gives 0.01, where rounding each step would give 0.0.
  EXPECT_EQ(ledger["lines"][2]["BALANCE"].dump(), "0.01");  // 0.008, not 0.0 + 0.0
  EXPECT_EQ(ledger["total_debit"].dump(), "0.01");
}

// Listed lines keep their own running balance (-120). Totals and closing come from the whole
// period instead: 100 + 80 - 45 = 135, negated to -135. The movement count of 5 goes into the
// note.
TEST(LedgerShapeTest, CutMovementsTakeTheirTotalsAndClosingFromTheWholePeriod) {
  QueryResult movements = example_movements();
  movements.truncated = true;
  const PeriodTotals whole{80, 45, 5};
  const Json ledger = shape_ledger(example_head(), 100, std::move(movements), -1, whole);
  EXPECT_EQ(ledger["lines"][1]["BALANCE"].dump(), "-120.0");
  EXPECT_EQ(ledger["total_debit"].dump(), "80.0");
  EXPECT_EQ(ledger["total_credit"].dump(), "45.0");
  EXPECT_EQ(ledger["closing_balance"].dump(), "-135.0");
  EXPECT_EQ(ledger["truncated"], true);
  EXPECT_EQ(ledger["note"],
            "Only the first 2 of 5 movements are listed; total_debit, total_credit and "
            "closing_balance cover all 5.");
  // The answer keeps insertion order: the nine head fields from code to truncated come first, so
  // the note sits at position nine, just before lines.
  auto key = ledger.begin();
  std::advance(key, 9);
  EXPECT_EQ(key.key(), "note");
  EXPECT_EQ((++key).key(), "lines");
}

// Rows whose NAME is null, missing or not text are skipped; no text at all gives null.
TEST(LedgerShapeTest, NameIsTheLastTextAmongTheLookupRows) {
  EXPECT_EQ(ledger_name({}), nullptr);
  EXPECT_EQ(ledger_name({Json{{"NAME", nullptr}}, Json::object(), Json{{"NAME", 7}}}), nullptr);
  // The null after "The customer" does not erase it; the last text wins.
  EXPECT_EQ(ledger_name({Json{{"NAME", "Debtor account"}}, Json{{"NAME", "The customer"}},
                         Json{{"NAME", nullptr}}}),
            "The customer");
}

// An empty result reads as an opening of 0.0; otherwise only the first row's BAL, DEBIT, CREDIT
// and MOVEMENTS are read.
TEST(LedgerShapeTest, OpeningAndPeriodTotalsReadTheirFirstRow) {
  QueryResult opening;
  EXPECT_EQ(ledger_opening(opening), 0.0);
  opening.rows = {Json{{"BAL", -12.5}}};
  EXPECT_EQ(ledger_opening(opening), -12.5);
  QueryResult totals;
  totals.rows = {Json{{"DEBIT", 10}, {"CREDIT", 2.5}, {"MOVEMENTS", 7}}};
  const PeriodTotals read = ledger_period_totals(totals);
  EXPECT_EQ(read.debit, 10);
  EXPECT_EQ(read.credit, 2.5);
  EXPECT_EQ(read.movements, 7u);
}

// A LedgerQuery holds literals already quoted for SQL (code, date_from, date_to), and the builders
// paste them in unchanged.
TEST(LedgerSqlTest, QueriesCompareTheQuotedLiterals) {
  const LedgerQuery period{"'O''B'", "'2024-01-01'", "'2024-12-31'"};
  const LedgerQuery to_date{"'310-000'", std::nullopt, "'2024-12-31'"};
  // The opening balance takes only postings strictly before date_from.
  EXPECT_EQ(ledger_opening_sql(period),
            "SELECT COALESCE(SUM(LOCALDR - LOCALCR), 0) AS BAL FROM GL_TRANS WHERE CANCELLED = "
            "FALSE AND CODE = 'O''B' AND POSTDATE < DATE '2024-01-01'");
  // With date_from, BETWEEN includes both ends, so no posting falls into both opening and lines.
  // DOCKEY orders postings within one day.
  EXPECT_EQ(ledger_movements_sql(period),
            "SELECT POSTDATE, REF1 AS DOCNO, FROMDOCTYPE AS DOCTYPE, JOURNAL, DESCRIPTION, "
            "LOCALDR AS DEBIT, LOCALCR AS CREDIT FROM GL_TRANS WHERE CANCELLED = FALSE AND CODE = "
            "'O''B' AND POSTDATE BETWEEN DATE '2024-01-01' AND DATE '2024-12-31' ORDER BY "
            "POSTDATE, DOCKEY");
  EXPECT_EQ(ledger_movements_sql(to_date),
            "SELECT POSTDATE, REF1 AS DOCNO, FROMDOCTYPE AS DOCTYPE, JOURNAL, DESCRIPTION, "
            "LOCALDR AS DEBIT, LOCALCR AS CREDIT FROM GL_TRANS WHERE CANCELLED = FALSE AND CODE = "
            "'310-000' AND POSTDATE <= DATE '2024-12-31' ORDER BY POSTDATE, DOCKEY");
  // Looks up the code as a GL account, a customer and a supplier. With ledger_name taking the last
  // text, a later lookup's name is preferred when rows arrive in this order.
  EXPECT_EQ(ledger_name_sql(to_date),
            "SELECT FIRST 1 DESCRIPTION AS NAME FROM GL_ACC WHERE CODE = '310-000' UNION ALL "
            "SELECT FIRST 1 COMPANYNAME FROM AR_CUSTOMER WHERE CODE = '310-000' UNION ALL SELECT "
            "FIRST 1 COMPANYNAME FROM AP_SUPPLIER WHERE CODE = '310-000'");
  // COUNT(*) gives the movement count the note reports when lines are cut.
  EXPECT_EQ(ledger_period_totals_sql(to_date),
            "SELECT COALESCE(SUM(LOCALDR), 0) AS DEBIT, COALESCE(SUM(LOCALCR), 0) AS CREDIT, "
            "COUNT(*) AS MOVEMENTS FROM GL_TRANS WHERE CANCELLED = FALSE AND CODE = '310-000' "
            "AND POSTDATE <= DATE '2024-12-31'");
}

// account_code is the one required argument; max_rows is a non-negative integer defaulting to 500.
TEST(AccountLedgerToolTest, ToolRecord) {
  EXPECT_EQ(
      tool_record_json(account_ledger_tool().route.tool).dump(),
      R"({"name":"account_ledger","description":"Ledger of one GL account (or a )"
      R"(customer/supplier's own account): opening balance, every posted movement with document )"
      R"(number and running balance, and closing balance. Balances are debit-positive.",)"
      R"("inputSchema":{"type":"object","properties":{)"
      R"("account_code":{"type":"string","description":"GL account code (e.g. 310-000), or a )"
      R"(customer/supplier code for their own ledger."},)"
      R"("date_from":{"type":"string","description":"YYYY-MM-DD, optional. Earlier movements )"
      R"(become the opening balance.","default":""},)"
      R"("date_to":{"type":"string","description":"YYYY-MM-DD, optional; defaults to today.",)"
      R"("default":""},)"
      R"("max_rows":{"type":"integer","format":"uint","minimum":0,"default":500}},)"
      R"("required":["account_code"],"additionalProperties":false,)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
      R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// account_ledger on the demo company.
class LedgerTest : public ToolTest {
 protected:
  LedgerTest() { registry_.add_route(account_ledger_tool().route); }

  Json ledger(Json arguments) {
    return value_in(registry_, "account_ledger", std::move(arguments));
  }
  std::string failure(Json arguments) {
    return error_text_in(registry_, "account_ledger", std::move(arguments));
  }
  // Every movement of the bank account: how many a year of trading that ends today gives depends
  // on the date, and may pass the default listing.
  Json whole_bank_ledger() {
    // 5000 is above the default 500, and the check that nothing was cut makes later comparisons
    // see every line.
    Json all = ledger(Json{{"account_code", "310-001"}, {"max_rows", 5000}});
    EXPECT_EQ(all["truncated"], false);
    return all;
  }

  ToolRegistry registry_;
};

double money(const Json& value) { return value.get<double>(); }

TEST_F(LedgerTest, CustomerLedgerRunsFromTheFirstPostingToToday) {
  // Without dates the ledger starts at the first posting: date_from is null, the opening is 0.0
  // and date_to is today.
  const Json all = ledger(Json{{"account_code", "300-A0001"}});
  EXPECT_EQ(all["code"], "300-A0001");
  EXPECT_TRUE(all["name"].is_string());
  EXPECT_EQ(all["date_from"], nullptr);
  EXPECT_EQ(all["date_to"], today_text());
  EXPECT_EQ(all["opening_balance"].dump(), "0.0");
  EXPECT_EQ(all["truncated"], false);
  EXPECT_FALSE(all.contains("note"));
  const Json& lines = all["lines"];
  ASSERT_GE(lines.size(), 3u);
  // The seven queried columns plus BALANCE.
  EXPECT_EQ(lines[0].size(), 8u);
  EXPECT_EQ(lines[0].begin().key(), "POSTDATE");
  EXPECT_EQ(all["closing_balance"], lines.back()["BALANCE"]);
  // With opening 0 and sign 1, debits minus credits must equal the closing balance.
  EXPECT_NEAR(money(all["total_debit"]) - money(all["total_credit"]), money(all["closing_balance"]),
              0.005);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(lines[i - 1]["POSTDATE"].get<std::string>(), lines[i]["POSTDATE"].get<std::string>());
  }
}

TEST_F(LedgerTest, StartDateSplitsTheHistoryIntoOpeningBalanceAndLines) {
  const Json all = whole_bank_ledger();
  const Json& lines = all["lines"];
  ASSERT_GE(lines.size(), 4u);
  // The middle line's date becomes the start; lines on that date are listed rather than folded
  // into the opening balance.
  const std::string start = lines[lines.size() / 2]["POSTDATE"];
  double before = 0;
  std::size_t listed = 0;
  for (const Json& line : lines) {
    // ISO dates compare correctly as text.
    if (line["POSTDATE"].get<std::string>() < start) {
      before += money(line["DEBIT"]) - money(line["CREDIT"]);
    } else {
      ++listed;
    }
  }
  const Json period =
      ledger(Json{{"account_code", "310-001"}, {"date_from", start}, {"max_rows", 5000}});
  EXPECT_EQ(period["date_from"], start);
  EXPECT_NEAR(money(period["opening_balance"]), before, 0.005);
  EXPECT_EQ(period["lines"].size(), listed);
  // Splitting the history moves amounts between opening and lines but leaves the closing balance
  // unchanged.
  EXPECT_EQ(period["closing_balance"], all["closing_balance"]);
}

TEST_F(LedgerTest, CodeIsComparedTrimmedAndUpperCased) {
  const Json exact = ledger(Json{{"account_code", "300-A0001"}});
  const Json loose = ledger(Json{{"account_code", "  300-a0001 "}});
  // The whole answer is equal, so the code is also echoed upper-cased and trimmed.
  EXPECT_EQ(loose, exact);
}

TEST_F(LedgerTest, CutLinesStillGiveTheWholeClosingBalance) {
  const Json all = whole_bank_ledger();
  // Even with max_rows 0, one line is listed.
  const Json cut = ledger(Json{{"account_code", "310-001"}, {"max_rows", 0}});
  EXPECT_EQ(cut["truncated"], true);
  ASSERT_EQ(cut["lines"].size(), 1u);
  EXPECT_EQ(cut["lines"][0], all["lines"][0]);
  // Totals come from the period-totals query, not the listed line.
  EXPECT_EQ(cut["total_debit"], all["total_debit"]);
  EXPECT_EQ(cut["total_credit"], all["total_credit"]);
  EXPECT_EQ(cut["closing_balance"], all["closing_balance"]);
  const std::string count = std::to_string(all["lines"].size());
  EXPECT_EQ(cut["note"], "Only the first 1 of " + count +
                             " movements are listed; total_debit, total_credit and "
                             "closing_balance cover all " +
                             count + ".");
}

TEST_F(LedgerTest, NamedCodeWithoutMovementsHasNoLines) {
  // The code has a name, so a date before any posting gives an empty ledger rather than the
  // unknown-code error.
  const Json empty = ledger(Json{{"account_code", "300-A0001"}, {"date_to", "1990-01-01"}});
  EXPECT_EQ(empty["lines"], Json::array());
  EXPECT_EQ(empty["total_debit"].dump(), "0.0");
  EXPECT_EQ(empty["closing_balance"].dump(), "0.0");
}

TEST_F(LedgerTest, Failures) {
  const struct {
    Json arguments;
    std::string text;
  } cases[] = {
      {Json::object(), "failed to deserialize parameters: missing field `account_code`"},
      {Json{{"account_code", nullptr}},
       "failed to deserialize parameters: invalid type: null, expected a string"},
      {Json{{"max_rows", "10"}, {"account_code", 1}},
       "failed to deserialize parameters: invalid type: string \"10\", expected u64"},
      {Json{{"account_code", "X"}, {"max_rows", -1}},
       "failed to deserialize parameters: invalid value: integer `-1`, expected u64"},
      {Json{{"ACCOUNT_CODE", "310-000"}},
       "failed to deserialize parameters: missing field `account_code`"},
      {Json{{"account_code", "310-000"}, {"date_from", "2024-13-01"}, {"date_to", "x"}},
       "date_from must be a date in YYYY-MM-DD format"},
      {Json{{"account_code", "310-000"}, {"date_to", "31/12/2024"}},
       "date_to must be a date in YYYY-MM-DD format"},
      {Json{{"account_code", "310-000"}, {"date_from", "2024-02-01"}, {"date_to", "2024-01-31"}},
       "date_from is after date_to"},
      {Json{{"account_code", " no-such'code "}},
       "No account, customer or supplier with code  no-such'code "},
  };
  // Dumping the arguments identifies which case failed.
  for (const auto& c : cases) EXPECT_EQ(failure(c.arguments), c.text) << c.arguments.dump();
}

// A query the application fails is its error, not the caller's: answered with its text and logged
// with its code, then as the failed call.
TEST_F(LedgerTest, AFailedQueryIsLoggedAsTheApplicationsError) {
  // The fixture's failure spec; it is reset below before any ASSERT can end the test early.
  fail_members("NewDataSet=0x80070005:once");
  // Only log text written after this point is examined.
  const std::string before = log_text();
  EXPECT_EQ(failure(Json{{"account_code", "310-000"}}), "Access is denied.");
  const std::string logged = log_text().substr(before.size());
  fail_members("");
  // Offset of the second log line; the first 19 characters of each line are a prefix the test
  // skips.
  const std::size_t second = logged.find('\n') + 1;
  // Both asserts keep the substr calls below within the logged text.
  ASSERT_GE(second, 20u);
  ASSERT_GE(logged.size(), second + 19);
  EXPECT_EQ(logged.substr(19, second - 19), " ERROR Tallyra error 0x80070005: Access is denied.\n");
  EXPECT_EQ(logged.substr(second + 19), " ERROR tool account_ledger failed: Access is denied.\n");
}

}  // namespace
}  // namespace tallyra::tools_test
