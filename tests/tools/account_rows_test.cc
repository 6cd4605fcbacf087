/*
 * Tests that balance_sheet_accounts and profit_and_loss_accounts keep only the rows whose ACCTYPE
 * equals the given type exactly, in row order, and turn each into a code, description and amount
 * object, with the amount multiplied by the sign and rounded to cents. accounts_total adds those
 * rounded amounts, and section_json lays out one section. Rows are parsed from JSON text, and
 * results are compared as dumped text, so key order and number format are part of each check.
 */
#include "tools/account_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json.h"

namespace tallyra {
namespace {

// Dumping the whole array checks key order and that amounts come out as doubles: an input of 10 is
// written 10.0.
std::string dump_all(const std::vector<Json>& accounts) { return Json(accounts).dump(); }

std::vector<Json> rows_of(const char* text) { return Json::parse(text).get<std::vector<Json>>(); }

TEST(AccountRows, PickTheRowsOfOneTypeInRowOrderAndSignTheirAmounts) {
  const std::vector<Json> rows = rows_of(R"([
      {"ACCTYPE":"CL","CODE":"400-000","DESCRIPTION":"Trade Creditors","DR_BALANCE":1234.567},
      {"ACCTYPE":"CA","CODE":"300-000","DESCRIPTION":"Trade Debtors","DR_BALANCE":10},
      {"ACCTYPE":"CL","DESCRIPTION":null,"DR_BALANCE":-0.5},
      {"ACCTYPE":"cl","CODE":"410-000","DESCRIPTION":"lower case type","DR_BALANCE":1},
      {"ACCTYPE":null,"CODE":"420-000","DESCRIPTION":"no type","DR_BALANCE":1},
      {"CODE":"430-000","DESCRIPTION":"type missing","DR_BALANCE":1},
      {"ACCTYPE":"CL","CODE":"440-000","DR_BALANCE":"12.50"}])");
  // The "cl", null and missing types are left out. A missing CODE or DESCRIPTION comes out null,
  // and the text "12.50" counts as 0.0. Worked: 1234.567 × -1 rounds to -1234.57, and -0.5 × -1
  // gives 0.5.
  EXPECT_EQ(dump_all(balance_sheet_accounts(rows, "CL", -1)),
            R"([{"code":"400-000","description":"Trade Creditors","amount":-1234.57},)"
            R"({"code":null,"description":null,"amount":0.5},)"
            R"({"code":"440-000","description":null,"amount":0.0}])");
  EXPECT_EQ(dump_all(balance_sheet_accounts(rows, "CA", +1)),
            R"([{"code":"300-000","description":"Trade Debtors","amount":10.0}])");
  EXPECT_EQ(dump_all(balance_sheet_accounts(rows, "FA", +1)), "[]");
}

// The profit and loss rows read NET_CREDIT, so DR_BALANCE is ignored here.
TEST(AccountRows, ProfitAndLossReadsTheNetCredit) {
  const std::vector<Json> rows = rows_of(R"([
      {"ACCTYPE":"SL","CODE":"500-000","DESCRIPTION":"Sales","NET_CREDIT":900,"DR_BALANCE":-1},
      {"ACCTYPE":"EP","CODE":"800-000","DESCRIPTION":"Salaries","NET_CREDIT":-150.257},
      {"ACCTYPE":"EP","CODE":"801-000","DESCRIPTION":"no amount"}])");
  EXPECT_EQ(dump_all(profit_and_loss_accounts(rows, "SL", +1)),
            R"([{"code":"500-000","description":"Sales","amount":900.0}])");
  // -150.257 × -1 = 150.257, which rounds to 150.26. A row with no NET_CREDIT gets 0.0.
  EXPECT_EQ(dump_all(profit_and_loss_accounts(rows, "EP", -1)),
            R"([{"code":"800-000","description":"Salaries","amount":150.26},)"
            R"({"code":"801-000","description":"no amount","amount":0.0}])");
}

TEST(AccountRows, SectionTotalAddsTheRoundedAmounts) {
  const std::vector<Json> rows = rows_of(R"([
      {"ACCTYPE":"SL","CODE":"500-000","NET_CREDIT":0.004},
      {"ACCTYPE":"SL","CODE":"501-000","NET_CREDIT":0.004}])");
  const SectionTotal tiny = accounts_total(profit_and_loss_accounts(rows, "SL", +1));
  EXPECT_EQ(tiny.money.dump(), "0.0");  // not 0.01: each amount is 0 before the sum
  EXPECT_EQ(tiny.value, 0.0);

  // An amount too large to round is written null and counts as 0 in the total.
  const std::vector<Json> huge = rows_of(R"([
      {"ACCTYPE":"CO","CODE":"600-000","NET_CREDIT":-1.7e308},
      {"ACCTYPE":"CO","CODE":"610-000","NET_CREDIT":-2.5}])");
  const std::vector<Json> costs = profit_and_loss_accounts(huge, "CO", -1);
  EXPECT_TRUE(costs[0]["amount"].is_null());
  EXPECT_EQ(accounts_total(costs).money.dump(), "2.5");
  // An empty list totals 0.0, not null.
  EXPECT_EQ(accounts_total({}).money.dump(), "0.0");

  // money_total returns both the rounded Json and the raw double. Here the rounding fails, so the
  // two differ.
  const SectionTotal overflow = money_total(1.7e308);
  EXPECT_TRUE(overflow.money.is_null());
  EXPECT_EQ(overflow.value, 1.7e308);  // later sums stay non-finite or huge, never 0
}

TEST(AccountRows, SectionKeysInOrder) {
  // The keys are written as type, label, total, accounts, with the total and the rows passed
  // through unchanged.
  EXPECT_EQ(section_json("FA", "Fixed assets", Json(600.0),
                         rows_of(R"([{"code":"200-000","description":"Office","amount":600.0}])"))
                .dump(),
            R"({"type":"FA","label":"Fixed assets","total":600.0,)"
            R"("accounts":[{"code":"200-000","description":"Office","amount":600.0}]})");
}

}  // namespace
}  // namespace tallyra
