/*
 * Tests the statement tool in two layers. First, its shaping helpers run on hand-written JSON.
 * Second, the registered tool runs on the demo company and is compared with account_ledger and
 * aging called on the same code and dates. shape_statement keeps the ledger's own keys and appends
 * aging (when given), party, meaning and an optional note after them, in that order; several tests
 * check this order by stepping back from end(). The fixture has its own registry holding just the
 * three routes, so all three tools can be called by name. The last test pins the text of each
 * refusal, from argument decoding up to the unknown-code lookup.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/tools/days.h"
#include "tallyr/dates.h"
#include "tool_fixture.h"
#include "tools/account_ledger.h"
#include "tools/aging.h"
#include "tools/statement.h"

namespace tallyra::tools_test {
namespace {

using test_support::days_before_today;

// shape_statement leaves the ledger's keys and values as they are: the -120.0 closing balance
// passes through unflipped, so any sign change happens before the ledger reaches it.
TEST(StatementShapeTest, PartyKeysFollowTheLedgersOwn) {
  const Json ledger = Json::parse(R"({"code":"400-K0001","closing_balance":-120.0,"lines":[]})");
  const Json aging =
      Json::parse(R"({"CURRENT_NOT_DUE":0.0,"DAYS_1_30":120.0,"DAYS_31_60":0.0,"DAYS_61_90":0.0,)"
                  R"("OVER_90":0.0,"TOTAL":120.0})");
  // The supplier form: aging follows lines, and party and meaning come last, each party with its
  // own sentence.
  EXPECT_EQ(
      shape_statement(ledger, Party::kSupplier, aging).dump(),
      R"({"code":"400-K0001","closing_balance":-120.0,"lines":[],)"
      R"("aging":{"CURRENT_NOT_DUE":0.0,"DAYS_1_30":120.0,"DAYS_31_60":0.0,)"
      R"("DAYS_61_90":0.0,"OVER_90":0.0,"TOTAL":120.0},)"
      R"("party":"supplier","meaning":"Positive balances are owed by you to the supplier."})");
  // With no aging (nullopt) the aging key is left out entirely, not written as null.
  EXPECT_EQ(
      shape_statement(ledger, Party::kCustomer, std::nullopt).dump(),
      R"({"code":"400-K0001","closing_balance":-120.0,"lines":[],)"
      R"("party":"customer","meaning":"Positive balances are owed to you by the customer."})");
  // These are the factors the tool multiplies the ledger's closing balance by, as the fixture test
  // below checks for every listed party.
  EXPECT_EQ(statement_sign(Party::kCustomer), 1.0);
  EXPECT_EQ(statement_sign(Party::kSupplier), -1.0);
}

// balance_and_aging_note returns empty text when the two figures agree or when either one cannot
// be read.
TEST(StatementShapeTest, NoteWhenTheClosingBalanceAndTheAgingTotalDiffer) {
  const Json totals = Json::parse(R"({"CURRENT_NOT_DUE":0.0,"TOTAL":4000.0})");
  // A gap of 0.004 between 4000.004 and 4000.00 is not enough to raise a note.
  EXPECT_EQ(balance_and_aging_note(Json::parse(R"({"closing_balance":4000.004})"), totals), "");
  // 2950.00 against 4000.00 raises the note, with both amounts printed to two decimals.
  EXPECT_EQ(balance_and_aging_note(Json::parse(R"({"closing_balance":2950.0})"), totals),
            "The closing balance 2950.00 and the aging TOTAL 4000.00 differ: the aging counts "
            "only the invoices and debit notes still open on date_to, each in its own currency, "
            "while the balance is the ledger's, in the company's currency, and also holds "
            "payments and credit notes not applied to an invoice, and journal entries.");
  // A null closing balance, or an aging that is null (a default Json), gives no note instead of a
  // failure.
  EXPECT_EQ(balance_and_aging_note(Json::parse(R"({"closing_balance":null})"), totals), "");
  EXPECT_EQ(balance_and_aging_note(Json::parse(R"({"closing_balance":1.0})"), Json()), "");
  // A note handed to shape_statement is appended as the very last key, after party and meaning.
  const Json noted =
      shape_statement(Json::parse(R"({"closing_balance":1.0})"), Party::kCustomer, totals, "Why.");
  EXPECT_EQ((--noted.end()).key(), "note");
  EXPECT_EQ(noted["note"], "Why.");
}

// Pins the record exactly as clients receive it: party refers to the Party enum in $defs, only
// party and code are required, and both dates default to empty strings.
TEST(StatementShapeTest, ToolRecord) {
  EXPECT_EQ(
      tool_record_json(statement_tool().route.tool).dump(),
      R"({"name":"statement","description":"Statement of account for a customer (what they owe )"
      R"(you) or supplier (what you owe them): balance brought forward, every invoice, note and )"
      R"(payment with running balance, the closing balance, and its aging by days past due.",)"
      R"("inputSchema":{"type":"object","properties":{)"
      R"("party":{"$ref":"#/$defs/Party","description":"customer or supplier."},)"
      R"("code":{"type":"string","description":"Customer or supplier code, e.g. 300-A0001."},)"
      R"("date_from":{"type":"string","description":"YYYY-MM-DD, optional. Earlier movements )"
      R"(become the brought-forward balance.","default":""},)"
      R"("date_to":{"type":"string","description":"YYYY-MM-DD, optional; defaults to today.",)"
      R"("default":""}},)"
      R"("required":["party","code"],"additionalProperties":false,)"
      R"("$defs":{"Party":{"type":"string","enum":["customer","supplier"]}},)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
      R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// statement beside account_ledger and aging on the demo company.
class StatementTest : public ToolTest {
 protected:
  // Only these three routes are registered, so the answers from statement can be compared with
  // account_ledger and aging called the same way.
  StatementTest() {
    registry_.add_route(statement_tool().route);
    registry_.add_route(account_ledger_tool().route);
    registry_.add_route(aging_tool().route);
  }

  Json answer(const std::string& name, Json arguments) {
    return call_in(registry_, name, std::move(arguments));
  }
  // Gives the tool's value as parsed JSON; a refusal would not yield a statement object, so tests
  // that read fields rely on the call succeeding.
  Json result(const std::string& name, Json arguments) {
    return value_in(registry_, name, std::move(arguments));
  }
  // Always calls statement and returns the refusal text, for the table of failures.
  std::string failure(Json arguments) {
    return error_text_in(registry_, "statement", std::move(arguments));
  }

  ToolRegistry registry_;
};

// For each listed party, the statement must agree with account_ledger on the same code: the
// closing balance equals the ledger's times the sign, and total_debit and the number of lines are
// equal.
TEST_F(StatementTest, ClosingBalanceIsThePartysLedgerClosingBalanceSigned) {
  const struct {
    const char* party;
    const char* code;
    double sign;
  } parties[] = {
      {"customer", "300-A0001", 1},  {"customer", "300-B0001", 1},  {"customer", "300-C0001", 1},
      {"customer", "300-D0001", 1},  {"customer", "300-O0001", 1},  {"customer", "300-P0001", 1},
      {"customer", "300-S0001", 1},  {"customer", "300-T0001", 1},  {"supplier", "400-E0001", -1},
      {"supplier", "400-F0001", -1}, {"supplier", "400-G0001", -1}, {"supplier", "400-K0001", -1},
      {"supplier", "400-P0001", -1}, {"customer", "300-H0001", 1},  {"customer", "300-K0001", 1},
      {"customer", "300-W0001", 1},  {"supplier", "400-S0001", -1}};
  for (const auto& p : parties) {
    const Json statement = result("statement", Json{{"party", p.party}, {"code", p.code}});
    const Json ledger = result("account_ledger", Json{{"account_code", p.code}});
    // The check uses exact equality on doubles; multiplying by ±1 only flips the sign, so no
    // rounding can enter.
    EXPECT_EQ(statement["closing_balance"].get<double>(),
              p.sign * ledger["closing_balance"].get<double>())
        << p.code;
    EXPECT_EQ(statement["total_debit"], ledger["total_debit"]) << p.code;
    EXPECT_EQ(statement["lines"].size(), ledger["lines"].size()) << p.code;
    EXPECT_EQ(statement["party"], p.party);
    EXPECT_TRUE(statement["name"].is_string()) << p.code;
  }
}

// Cuts the statement at a date inside the ledger's history, then asks aging for that same day; the
// statement's aging must equal aging's totals.
TEST_F(StatementTest, SupplierStatementCarriesItsAgingAsAtTheEndDate) {
  const Json all = result("statement", Json{{"party", "supplier"}, {"code", "400-G0001"}});
  ASSERT_GE(all["lines"].size(), 2u);
  // With at least two lines, index size/2 is 1 or more, e.g. 1 for two lines or 2 for five, so the
  // cut falls past the first movement.
  const std::string end = all["lines"][all["lines"].size() / 2]["POSTDATE"];
  const Json statement =
      result("statement", Json{{"party", "supplier"}, {"code", "400-G0001"}, {"date_to", end}});
  const Json aging =
      result("aging", Json{{"party", "supplier"}, {"code", "400-G0001"}, {"as_at", end}});
  EXPECT_EQ(statement["date_to"], end);
  EXPECT_EQ(statement["aging"], aging["totals"]);
  EXPECT_EQ(statement["party"], "supplier");
  EXPECT_EQ(statement["meaning"], "Positive balances are owed by you to the supplier.");
  // Walks keys back from the end: meaning, party, aging, then the ledger's lines, which is the
  // order in which shape_statement appends them.
  auto key = statement.end();
  EXPECT_EQ((--key).key(), "meaning");
  EXPECT_EQ((--key).key(), "party");
  EXPECT_EQ((--key).key(), "aging");
  EXPECT_EQ((--key).key(), "lines");
}

// A padded, lower-case code gives an answer identical to the exact one, and a non-zero aging TOTAL
// shows that the aging side also found the account.
TEST_F(StatementTest, LedgerAndAgingBothFindACodeGivenLooselyWritten) {
  const Json exact = result("statement", Json{{"party", "customer"}, {"code", "300-D0001"}});
  const Json loose = result("statement", Json{{"party", "customer"}, {"code", " 300-d0001  "}});
  EXPECT_EQ(loose, exact);
  EXPECT_GT(exact["aging"]["TOTAL"].get<double>(), 0);
}

// On a past day the statement's aging is what was open then, so it agrees with the closing
// balance when nothing else stands on the account; today the unapplied RM 1,050.00 of a payment
// makes them differ, and the note says why.
TEST_F(StatementTest, AgingAgreesWithTheClosingBalanceOrSaysWhy) {
  // One hundred days back, only open invoices stand on the account, so the balance and the aging
  // agree at 13050 and no note is added.
  const Json earlier = result(
      "statement",
      Json{{"party", "customer"}, {"code", "300-K0001"}, {"date_to", days_before_today(100)}});
  EXPECT_EQ(earlier["closing_balance"], 13050.0);
  EXPECT_EQ(earlier["aging"]["TOTAL"], 13050.0);
  EXPECT_FALSE(earlier.contains("note"));

  // Today the balance of 2950 and the aging of 4000 differ, so the note is present, matches what
  // balance_and_aging_note makes from the same answer, and is the last key.
  const Json now = result("statement", Json{{"party", "customer"}, {"code", "300-K0001"}});
  EXPECT_EQ(now["closing_balance"], 2950.0);
  EXPECT_EQ(now["aging"]["TOTAL"], 4000.0);
  EXPECT_EQ(now["note"], balance_and_aging_note(now, now["aging"]));
  EXPECT_NE(now["note"], "");
  EXPECT_EQ((--now.end()).key(), "note");

  // Abroad: the aging in US dollars, the balance in ringgit.
  const Json abroad = result("statement", Json{{"party", "customer"}, {"code", "300-W0001"}});
  // The aging of 5240.5 and the balance of 23254.72 are in different currencies, so they differ
  // and the note is added.
  EXPECT_EQ(abroad["aging"]["TOTAL"], 5240.5);
  EXPECT_EQ(abroad["closing_balance"], 23254.72);
  EXPECT_EQ(abroad["note"], balance_and_aging_note(abroad, abroad["aging"]));
}

// Decoding errors carry the "failed to deserialize parameters:" prefix, and party names are
// matched case-sensitively. A party given as a map still decodes, so the unknown code reaches the
// lookup, while an impossible date passes decoding and is refused with its own message.
TEST_F(StatementTest, Failures) {
  const struct {
    Json arguments;
    std::string text;
  } cases[] = {
      {Json::object(), "failed to deserialize parameters: missing field `party`"},
      {Json{{"party", "customer"}}, "failed to deserialize parameters: missing field `code`"},
      {Json{{"code", "300-A0001"}, {"party", "Customer"}},
       "failed to deserialize parameters: unknown variant `Customer`, expected `customer` or "
       "`supplier`"},
      {Json{{"party", 1}, {"code", 2}},
       "failed to deserialize parameters: invalid type: integer `1`, expected string or map"},
      {Json{{"party", "supplier"}, {"code", "400-K0001"}, {"date_from", nullptr}},
       "failed to deserialize parameters: invalid type: null, expected a string"},
      {Json{{"party", "supplier"}, {"code", "400-K0001"}, {"date_from", "2024-02-30"}},
       "date_from must be a date in YYYY-MM-DD format"},
      {Json{{"party", Json{{"customer", nullptr}}}, {"code", "NOBODY"}},
       "No account, customer or supplier with code NOBODY"},
  };
  // The arguments are dumped on a miss to show which case failed.
  for (const auto& c : cases) EXPECT_EQ(failure(c.arguments), c.text) << c.arguments.dump();
}

}  // namespace
}  // namespace tallyra::tools_test
