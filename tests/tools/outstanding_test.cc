/*
 * Tests for the outstanding_invoices tool at three levels: the SQL text that
 * outstanding_invoices_sql builds, the JSON that outstanding_result wraps around a QueryResult,
 * and calls through a ToolRegistry on the test company. The SQL tests fix two ways of reading
 * payments: as stored today, or as they stood on the as_of day with later knock-offs added back.
 * The shape tests fix key order, the rounded total and how notes join. The fixture tests pin or
 * read today and check argument errors, ordering, overdue filtering and the customer and row
 * limits; each fixture clears the today hook when it ends.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tallyr/dates.h"
#include "tallyr/money.h"
#include "tool_fixture.h"
#include "tools/outstanding_invoices.h"

namespace tallyra::tools_test {
namespace {

// As the invoices stand today: what the knock-offs cannot be read for.
TEST(OutstandingSqlTest, Statement) {
  // With kAsStoredToday the open amount is DOCAMT - PAYMENTAMT straight from AR_IV. Cancelled and
  // fully settled invoices drop out, and so do invoices dated after as_of. DAYS_OVERDUE counts
  // days from the due date to as_of, so it is negative before the due date.
  EXPECT_EQ(outstanding_invoices_sql("2024-05-31", "", false, OpenAmounts::kAsStoredToday),
            "SELECT iv.DOCNO, iv.DOCDATE, iv.DUEDATE, iv.CODE, c.COMPANYNAME, iv.CURRENCYCODE, "
            "iv.DOCAMT, iv.PAYMENTAMT, iv.DOCAMT - iv.PAYMENTAMT AS OUTSTANDING, DATEDIFF(DAY "
            "FROM iv.DUEDATE TO DATE '2024-05-31') AS DAYS_OVERDUE FROM AR_IV iv LEFT JOIN "
            "AR_CUSTOMER c ON c.CODE = iv.CODE WHERE iv.CANCELLED = FALSE AND iv.DOCAMT - "
            "iv.PAYMENTAMT <> 0 AND iv.DOCDATE <= DATE '2024-05-31' ORDER BY iv.DUEDATE, "
            "iv.DOCNO");
  // A customer code with a quote has the quote doubled inside the literal, 'O''HARA'. The customer
  // filter comes before the overdue filter, which is a strict DUEDATE < as_of.
  const std::string both =
      outstanding_invoices_sql("2024-05-31", "O'HARA", true, OpenAmounts::kAsStoredToday);
  EXPECT_NE(both.find(" WHERE iv.CANCELLED = FALSE AND iv.DOCAMT - iv.PAYMENTAMT <> 0 AND "
                      "iv.DOCDATE <= DATE '2024-05-31' AND iv.CODE = 'O''HARA' AND iv.DUEDATE < "
                      "DATE '2024-05-31' ORDER BY iv.DUEDATE, iv.DOCNO"),
            std::string::npos)
      << both;
}

// On the day asked: PAYMENTAMT is what was paid by then, and OUTSTANDING what was open.
TEST(OutstandingSqlTest, OpenOnTheDay) {
  // The default mode joins the amounts knocked off after as_of and puts them back. Example: an
  // invoice of 100 is paid in full today, and 30 of that was knocked off after the day; it shows
  // PAYMENTAMT 70 and OUTSTANDING 30. COALESCE turns the null of an invoice with no later
  // knock-off into 0, and the non-zero test uses the adjusted amount.
  EXPECT_EQ(outstanding_invoices_sql("2024-05-31", "C1", true),
            "SELECT iv.DOCNO, iv.DOCDATE, iv.DUEDATE, iv.CODE, c.COMPANYNAME, iv.CURRENCYCODE, "
            "iv.DOCAMT, iv.PAYMENTAMT - COALESCE(l.LATER, 0) AS PAYMENTAMT, iv.DOCAMT - "
            "iv.PAYMENTAMT + COALESCE(l.LATER, 0) AS OUTSTANDING, DATEDIFF(DAY FROM iv.DUEDATE "
            "TO DATE '2024-05-31') AS DAYS_OVERDUE FROM AR_IV iv LEFT JOIN AR_CUSTOMER c ON "
            "c.CODE = iv.CODE LEFT JOIN (" +
                knocked_off_after_sql(Party::kCustomer, "IV", "'2024-05-31'") +
                ") l ON l.TODOCKEY = iv.DOCKEY WHERE iv.CANCELLED = FALSE AND iv.DOCAMT - "
                "iv.PAYMENTAMT + COALESCE(l.LATER, 0) <> 0 AND iv.DOCDATE <= DATE '2024-05-31' "
                "AND iv.CODE = 'C1' AND iv.DUEDATE < DATE '2024-05-31' ORDER BY iv.DUEDATE, "
                "iv.DOCNO");
}

// total_outstanding is the OUTSTANDING values summed and shown to the cent: 10.005 + 0.001 gives
// 10.01. IV-3, which has no OUTSTANDING, adds nothing. The QueryResult fields keep their order,
// and truncated passes through as given.
TEST(OutstandingShapeTest, TotalAfterTheQueryResult) {
  QueryResult rows;
  rows.columns = {"DOCNO", "OUTSTANDING"};
  rows.rows = {Json::parse(R"({"DOCNO":"IV-1","OUTSTANDING":10.005})"),
               Json::parse(R"({"DOCNO":"IV-2","OUTSTANDING":0.001})"),
               Json::parse(R"({"DOCNO":"IV-3"})")};
  rows.row_count = 3;
  rows.truncated = true;
  EXPECT_EQ(outstanding_result(rows, "2024-05-31").dump(),
            R"({"columns":["DOCNO","OUTSTANDING"],"rows":[{"DOCNO":"IV-1","OUTSTANDING":10.005},)"
            R"({"DOCNO":"IV-2","OUTSTANDING":0.001},{"DOCNO":"IV-3"}],"row_count":3,)"
            R"("truncated":true,"total_outstanding":10.01,"as_of":"2024-05-31"})");
  // An empty result still carries every key, with a total of 0.0 and no note key.
  EXPECT_EQ(outstanding_result(QueryResult{}, "2024-01-01").dump(),
            R"({"columns":[],"rows":[],"row_count":0,"truncated":false,)"
            R"("total_outstanding":0.0,"as_of":"2024-01-01"})");
  // A note given by the caller goes last, after as_of.
  EXPECT_EQ(outstanding_result(QueryResult{}, "2024-01-01", "Open today.").dump(),
            R"({"columns":[],"rows":[],"row_count":0,"truncated":false,)"
            R"("total_outstanding":0.0,"as_of":"2024-01-01","note":"Open today."})");
}

// Rows in more than one currency add the note after any other; the note of a query cut short by
// the time limit keeps its place and comes first. The home currency's marker and null are ringgit.
TEST(OutstandingShapeTest, NoteOnRowsInSeveralCurrencies) {
  // MYR, the "----" marker and null count as one currency. So the total of 10 + 5 + 1 = 16.0
  // stands with only the caller's note.
  QueryResult rows;
  rows.columns = {"DOCNO", "CURRENCYCODE", "OUTSTANDING"};
  rows.rows = {Json::parse(R"({"DOCNO":"IV-1","CURRENCYCODE":"MYR","OUTSTANDING":10})"),
               Json::parse(R"({"DOCNO":"IV-2","CURRENCYCODE":"----","OUTSTANDING":5})"),
               Json::parse(R"({"DOCNO":"IV-3","CURRENCYCODE":null,"OUTSTANDING":1})")};
  rows.row_count = 3;
  const std::string one_currency = outstanding_result(rows, "2024-05-31", "Open today.").dump();
  EXPECT_EQ(one_currency, R"({"columns":["DOCNO","CURRENCYCODE","OUTSTANDING"],"rows":[)"
                          R"({"DOCNO":"IV-1","CURRENCYCODE":"MYR","OUTSTANDING":10},)"
                          R"({"DOCNO":"IV-2","CURRENCYCODE":"----","OUTSTANDING":5},)"
                          R"({"DOCNO":"IV-3","CURRENCYCODE":null,"OUTSTANDING":1}],"row_count":3,)"
                          R"("truncated":false,"total_outstanding":16.0,"as_of":"2024-05-31",)"
                          R"("note":"Open today."})");

  // A fourth row in USD makes the currencies mixed. The note then lists MYR and USD only, and it
  // follows the caller's note after a space.
  rows.rows.push_back(Json::parse(R"({"DOCNO":"IV-4","CURRENCYCODE":"USD","OUTSTANDING":2})"));
  rows.row_count = 4;
  const std::string mixed =
      "Amounts are in each document's own currency (MYR, USD); the totals add them as they stand.";
  EXPECT_EQ(outstanding_result(rows, "2024-05-31").at("note"), mixed);
  EXPECT_EQ(outstanding_result(rows, "2024-05-31", "Open today.").at("note"),
            "Open today. " + mixed);

  // With a time-limit note, the note key moves up to sit right after truncated, and the time-limit
  // text leads the joined note.
  rows.truncated = true;
  rows.time_limit_note = "Cut short.";
  const Json cut = outstanding_result(rows, "2024-05-31", "Open today.");
  std::vector<std::string> keys;
  for (const auto& [key, value] : cut.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"columns", "rows", "row_count", "truncated", "note",
                                            "total_outstanding", "as_of"}));
  EXPECT_EQ(cut["note"], "Cut short. Open today. " + mixed);
}

// The tool record as clients see it: every argument is optional, max_rows defaults to 200 with a
// minimum of 0, and an empty as_of means today. The annotations mark the tool read-only and
// closed-world.
TEST(OutstandingShapeTest, ToolRecord) {
  EXPECT_EQ(
      tool_record_json(outstanding_invoices_tool().route.tool).dump(),
      R"({"name":"outstanding_invoices","description":"Unpaid customer invoices (AR_IV) with )"
      R"(outstanding amount and days overdue. as_of (YYYY-MM-DD) defaults to today and drives )"
      R"(the overdue calculation.","inputSchema":{"type":"object","properties":{)"
      R"("customer_code":{"type":"string","description":"Only this customer code (optional).",)"
      R"("default":""},)"
      R"("as_of":{"type":"string","description":"YYYY-MM-DD; defaults to today. Drives the )"
      R"(overdue calculation.","default":""},)"
      R"("overdue_only":{"type":"boolean","default":false},)"
      R"("max_rows":{"type":"integer","format":"uint","minimum":0,"default":200}},)"
      R"("additionalProperties":false,"$schema":"https://json-schema.org/draft/2020-12/schema"},)"
      R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// Each test gets its own registry holding only this tool, so calls reach no other route.
class OutstandingTest : public ToolTest {
 protected:
  OutstandingTest() { registry_.add_route(outstanding_invoices_tool().route); }
  // Clears the today hook that a test may have set, so later tests read the real date again.
  ~OutstandingTest() override { set_today_for_tests(nullptr); }

  Json result(Json arguments) {
    return value_in(registry_, "outstanding_invoices", std::move(arguments));
  }
  std::string failure(Json arguments) {
    return error_text_in(registry_, "outstanding_invoices", std::move(arguments));
  }

  ToolRegistry registry_;
};

// Arguments that do not deserialize fail before any query, with the message after the fixed
// prefix. 200.0 is refused as a floating point even though it is whole, and null is refused for
// as_of even though an empty string means today.
TEST_F(OutstandingTest, ArgumentsThatDoNotRead) {
  const std::string prefix = "failed to deserialize parameters: ";
  const std::vector<std::pair<Json, std::string>> cases = {
      {Json{{"as_of", nullptr}}, "invalid type: null, expected a string"},
      {Json{{"customer_code", 5}}, "invalid type: integer `5`, expected a string"},
      {Json{{"overdue_only", "yes"}}, "invalid type: string \"yes\", expected a boolean"},
      {Json{{"overdue_only", 1}}, "invalid type: integer `1`, expected a boolean"},
      {Json{{"max_rows", -1}}, "invalid value: integer `-1`, expected u64"},
      {Json{{"max_rows", 10.5}}, "invalid type: floating point `10.5`, expected u64"},
      {Json{{"max_rows", "10"}}, "invalid type: string \"10\", expected u64"},
      {Json{{"max_rows", 200.0}}, "invalid type: floating point `200.0`, expected u64"},
      {Json{{"max_rows", nullptr}}, "invalid type: null, expected u64"},
      {Json{{"max_rows", -1}, {"as_of", nullptr}}, "invalid value: integer `-1`, expected u64"},
  };
  // Where two fields are wrong, only one message comes back: the max_rows one in the last case.
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments.dump());
    EXPECT_EQ(failure(arguments), prefix + message);
  }
}

TEST_F(OutstandingTest, NoArgumentsMeansEveryCustomerAsOfToday) {
  // Today is pinned to 2030-06-30 so that the default as_of is known. With no note from the
  // caller, the currency note is the last key.
  set_today_for_tests([] { return std::string("2030-06-30"); });
  const Json got = result(Json::object());
  EXPECT_EQ(got["as_of"], "2030-06-30");
  std::vector<std::string> keys;
  for (const auto& [key, value] : got.items()) keys.push_back(key);
  // The customers abroad still owe: the total adds their Singapore and US dollars to ringgit.
  EXPECT_EQ(keys, (std::vector<std::string>{"columns", "rows", "row_count", "truncated",
                                            "total_outstanding", "as_of", "note"}));
  EXPECT_EQ(got["note"],
            "Amounts are in each document's own currency (MYR, SGD, USD); the totals add them as "
            "they stand.");
  EXPECT_EQ(got["columns"],
            Json::parse(R"(["DOCNO","DOCDATE","DUEDATE","CODE","COMPANYNAME","CURRENCYCODE",)"
                        R"("DOCAMT","PAYMENTAMT","OUTSTANDING","DAYS_OVERDUE"])"));
  // Each row must balance within 0.001, be non-zero and come in ascending DUEDATE order; string
  // comparison gives that order for YYYY-MM-DD text.
  ASSERT_GE(got["rows"].size(), 5u);
  double total = 0;
  std::string previous_due;
  for (const Json& row : got["rows"]) {
    // To the cent: the difference of two amounts in binary floating point may miss it by an ulp.
    EXPECT_NEAR(row["OUTSTANDING"].get<double>(),
                row["DOCAMT"].get<double>() - row["PAYMENTAMT"].get<double>(), 0.001);
    EXPECT_NE(row["OUTSTANDING"].get<double>(), 0);
    EXPECT_GE(row["DUEDATE"].get<std::string>(), previous_due);
    previous_due = row["DUEDATE"].get<std::string>();
    total += row["OUTSTANDING"].get<double>();
  }
  // The reported total is the rounded sum of the rows shown.
  EXPECT_EQ(got["total_outstanding"], round_money(total));
  // A date that has the right form but is no calendar day fails the date check, and its message
  // has no deserialize prefix.
  EXPECT_EQ(failure(Json{{"as_of", "2024-02-30"}}), "as_of must be a date in YYYY-MM-DD format");
}

TEST_F(OutstandingTest, OverdueByTheReferenceDay) {
  const std::string today = today_text();
  // max_rows 5000 brings back the whole open list, so the filtered and unfiltered lists can be
  // compared row for row.
  const Json all = result(Json{{"as_of", today}, {"max_rows", 5000}});
  // With overdue_only: exactly the invoices due before the day.
  std::vector<Json> expected;
  bool not_yet_due = false;
  for (const Json& row : all["rows"]) {
    if (row["DAYS_OVERDUE"].is_number() && row["DAYS_OVERDUE"].get<int>() > 0) {
      expected.push_back(row);
    }
    if (row["DAYS_OVERDUE"].get<int>() < 0) {
      not_yet_due = true;
      EXPECT_GT(row["DUEDATE"].get<std::string>(), today);
    }
  }
  EXPECT_TRUE(not_yet_due);
  ASSERT_FALSE(expected.empty());
  EXPECT_LT(expected.size(), all["rows"].size());
  // The overdue list must equal the rows with DAYS_OVERDUE above zero, in the same order.
  const Json overdue = result(Json{{"as_of", today}, {"overdue_only", true}, {"max_rows", 5000}});
  EXPECT_EQ(overdue["rows"], Json(expected));

  // On an invoice's own due date it is not overdue yet; a day later it is.
  Json invoice;
  // Keeps the last row whose due date falls after its document date, so that on its due date the
  // invoice is already open.
  for (const Json& row : all["rows"]) {
    if (row["DUEDATE"].is_string() && row["DOCDATE"] < row["DUEDATE"]) invoice = row;
  }
  ASSERT_TRUE(invoice.is_object());
  const std::string due = invoice["DUEDATE"].get<std::string>();
  auto find_invoice = [&](const Json& got) {
    for (const Json& row : got["rows"]) {
      if (row["DOCNO"] == invoice["DOCNO"]) return row;
    }
    return Json();
  };
  const Json code = invoice["CODE"];
  // Filtering to the invoice's customer keeps its row within the default row limit. On the due
  // date DAYS_OVERDUE is 0, and overdue_only drops the invoice because the filter is DUEDATE <
  // as_of.
  EXPECT_EQ(find_invoice(result(Json{{"as_of", due}, {"customer_code", code}}))["DAYS_OVERDUE"], 0);
  EXPECT_TRUE(
      find_invoice(result(Json{{"as_of", due}, {"customer_code", code}, {"overdue_only", true}}))
          .is_null());
}

TEST_F(OutstandingTest, CustomerCodeAndRowLimit) {
  // The customer code is matched after upper-casing: "300-a0001" returns rows coded 300-A0001.
  // Surrounding spaces are trimmed as well.
  const Json one = result(Json{{"customer_code", "300-a0001"}});
  ASSERT_FALSE(one["rows"].empty());
  for (const Json& row : one["rows"]) EXPECT_EQ(row["CODE"], "300-A0001");
  EXPECT_EQ(result(Json{{"customer_code", " 300-A0001 "}})["rows"], one["rows"]);
  // An unknown code that contains a quote gives an empty list, not an error.
  EXPECT_EQ(result(Json{{"customer_code", "NOBODY'S"}})["rows"], Json::array());

  // max_rows 0 still returns one row, marked truncated, and the total covers that row only.
  const Json first = result(Json{{"max_rows", 0}});
  EXPECT_EQ(first["row_count"], 1);
  EXPECT_EQ(first["truncated"], true);
  EXPECT_EQ(first["total_outstanding"], round_money(first["rows"][0]["OUTSTANDING"].get<double>()));
}

}  // namespace
}  // namespace tallyra::tools_test
