/*
 * Checks the demo company built by ensure_demo_company: its masters, its ledger and the documents
 * behind them, cross-checked with SQL so that every total agrees with the others. The file is
 * built once per suite in a scratch folder and reopened by each test. The data is dated relative
 * to the local day, so tests compare against today_, a SQL DATE literal for that day, rather than
 * fixed dates. Money is compared as whole cents through cents and money_by_key, and quantities at
 * four places through scaled_by_key, so equal amounts compare exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "query.h"
#include "sim/db/calendar.h"
#include "sim/db/company_masters.h"
#include "sim/db/database.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra::sim {
namespace {

using testing::cents;
using ::testing::Contains;
using testing::count;
using testing::money_by_key;
using testing::query;
using testing::scalar;

// One demo company shared by the tests of this file: creating it takes a moment.
class DemoCompanyTest : public ::testing::Test {
 protected:
  // The folder and path are heap objects behind static pointers so they last for the whole suite.
  // A failing ASSERT here stops the suite's setup.
  static void SetUpTestSuite() {
    folder_ = new test_support::ScratchFolder();
    file_ = new std::filesystem::path(folder_->path() / "Sim" / "demo.fdb");
    ASSERT_EQ(testing::error_text(ensure_demo_company(*file_)), "");
  }
  // The path is deleted before the folder, the reverse of their creation.
  static void TearDownTestSuite() {
    delete file_;
    delete folder_;
  }

  // Each test opens its own connection to the shared file, and writes persist for later tests.
  // This is why AnExistingCompanyIsLeftAlone writes its change back.
  void SetUp() override {
    auto opened = open_database(*file_);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    db_ = std::move(*opened);
    // today_ is spliced into SQL text, for example DATE '2024-01-05'.
    today_ = "DATE '" + day_text(local_today()) + "'";
  }

  Database& db() { return *db_; }

  static test_support::ScratchFolder* folder_;
  static std::filesystem::path* file_;
  std::unique_ptr<Database> db_;
  std::string today_;
};

test_support::ScratchFolder* DemoCompanyTest::folder_ = nullptr;
std::filesystem::path* DemoCompanyTest::file_ = nullptr;

TEST_F(DemoCompanyTest, ProfileHasEveryColumnFilled) {
  auto rows =
      query(db(),
            "SELECT FIRST 1 COMPANYNAME, REMARK, BRN, BRN2, GSTNO, SALESTAXNO, "
            "SERVICETAXNO, TIN, SIC, ADDRESS1, ADDRESS2, ADDRESS3, ADDRESS4, POSTCODE, CITY, "
            "STATE, COUNTRY, PHONE1, EMAIL, URL, BIZNATURE, MYINVOIS_STARTDATE FROM SY_PROFILE");
  ASSERT_EQ(rows.error, "");
  ASSERT_EQ(rows.rows.size(), 1u);
  ASSERT_EQ(rows.rows[0].size(), 22u);
  // The first 21 columns must be text holding non-empty strings; the last one is the date.
  for (std::size_t i = 0; i < 21; ++i) {
    EXPECT_EQ(rows.columns[i].kind, ColumnKind::kText) << rows.columns[i].name;
    ASSERT_TRUE(std::holds_alternative<std::string>(rows.rows[0][i])) << rows.columns[i].name;
    EXPECT_FALSE(std::get<std::string>(rows.rows[0][i]).empty()) << rows.columns[i].name;
  }
  EXPECT_EQ(rows.columns[21].kind, ColumnKind::kDate);
  EXPECT_EQ(rows.rows[0][21], Value{45839.0});  // 2025-07-01
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM SY_PROFILE"), 1);
}

TEST_F(DemoCompanyTest, MastersHaveTheirVariety) {
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_CUSTOMER"), 11);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_CUSTOMER WHERE STATUS = 'A'"), 10);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AP_SUPPLIER"), 6);
  // Parties abroad keep their books in their own currency, each one the company knows.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM (SELECT CODE, CURRENCYCODE FROM AR_CUSTOMER UNION ALL "
                  "SELECT CODE, CURRENCYCODE FROM AP_SUPPLIER) p JOIN CURRENCY c ON c.CODE = "
                  "p.CURRENCYCODE WHERE p.CURRENCYCODE <> 'MYR'"),
            3);
  // The count of three above joins CURRENCY, so only parties abroad whose currency the company
  // knows are counted. Two currencies carry a rate other than 1.
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM CURRENCY WHERE BUYINGRATE <> 1"), 2);
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM ST_ITEM"), 10);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM ST_ITEM WHERE ISACTIVE = FALSE"), 1);
  // A name with an apostrophe, found the way the searches quote it, and one beyond ASCII.
  EXPECT_EQ(scalar(db(), "SELECT CODE FROM AR_CUSTOMER WHERE UPPER(COMPANYNAME) LIKE '%O''B%'"),
            Value{std::string("300-O0001")});
  EXPECT_EQ(scalar(db(), "SELECT CODE FROM AR_CUSTOMER WHERE COMPANYNAME LIKE '%龙城%'"),
            Value{std::string("300-D0001")});
  EXPECT_EQ(scalar(db(), "SELECT STATUS FROM AR_CUSTOMER WHERE CODE = '300-A0001'"),
            Value{std::string("A")});
}

TEST_F(DemoCompanyTest, EveryPartyHasASubAccountUnderItsControlAccount) {
  // Each customer code is also a GL account code of type CA. Its parent, found by matching the
  // parent's DOCKEY to PARENT, is 300-000, the control account the customer names. The count of 11
  // equals the number of customers, so none is left out.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AR_CUSTOMER c JOIN GL_ACC a ON a.CODE = c.CODE "
                  "JOIN GL_ACC p ON p.DOCKEY = a.PARENT "
                  "WHERE a.ACCTYPE = 'CA' AND p.CODE = '300-000' AND c.CONTROLACCOUNT = '300-000'"),
            11);
  // The same holds for suppliers: type CL under 400-000, six of them.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AP_SUPPLIER s JOIN GL_ACC a ON a.CODE = s.CODE "
                  "JOIN GL_ACC p ON p.DOCKEY = a.PARENT "
                  "WHERE a.ACCTYPE = 'CL' AND p.CODE = '400-000' AND s.CONTROLACCOUNT = '400-000'"),
            6);
}

TEST_F(DemoCompanyTest, AccountTypesAreKnownAndEveryPostedCodeIsAnAccount) {
  // Any ACCTYPE outside the eighteen listed, or a NULL one, would be counted here.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM GL_ACC WHERE ACCTYPE NOT IN ('SL', 'SA', 'CO', 'OI', "
                  "'EP', 'EO', 'TX', 'FA', 'IV', 'OA', 'CA', 'CL', 'LT', 'OL', 'CP', 'RE', 'RV', "
                  "'AP') OR ACCTYPE IS NULL"),
            0);
  // The LEFT JOIN leaves a NULL account for any posted code that has no GL_ACC row.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM GL_TRANS t LEFT JOIN GL_ACC a ON a.CODE = t.CODE "
                  "WHERE a.CODE IS NULL"),
            0);
  // Every one of the eighteen types has an account with postings.
  EXPECT_EQ(
      count(db(),
            "SELECT COUNT(DISTINCT a.ACCTYPE) FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE"),
      18);
}

TEST_F(DemoCompanyTest, DebitsEqualCreditsOverallAndInEveryPosting) {
  // Live lines must balance in total, with positive totals, and there must be more than a thousand
  // of them.
  auto totals = query(db(),
                      "SELECT SUM(LOCALDR), SUM(LOCALCR), COUNT(*) FROM GL_TRANS "
                      "WHERE CANCELLED = FALSE");
  ASSERT_EQ(totals.error, "");
  EXPECT_EQ(cents(totals.rows[0][0]), cents(totals.rows[0][1]));
  EXPECT_GT(cents(totals.rows[0][0]), 0);
  EXPECT_GT(std::get<std::int64_t>(totals.rows[0][2]), 1000);
  // Grouping by source document checks that each posting balances on its own, not only the ledger
  // as a whole.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM (SELECT FROMDOCTYPE, FROMDOCKEY FROM GL_TRANS "
                  "GROUP BY FROMDOCTYPE, FROMDOCKEY HAVING SUM(LOCALDR) <> SUM(LOCALCR))"),
            0);
  // Every line is one-sided: exactly one of debit and credit is non-zero, and neither is negative.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM GL_TRANS WHERE LOCALDR < 0 OR LOCALCR < 0 OR "
                  "(LOCALDR <> 0 AND LOCALCR <> 0) OR (LOCALDR = 0 AND LOCALCR = 0)"),
            0);
}

TEST_F(DemoCompanyTest, DocumentsSpanThisYearAndTheLast) {
  const Day today = local_today();
  auto span = query(db(),
                    "SELECT MIN(POSTDATE), MAX(POSTDATE), "
                    "COUNT(DISTINCT EXTRACT(YEAR FROM POSTDATE)) FROM GL_TRANS");
  ASSERT_EQ(span.error, "");
  const double first = std::get<double>(span.rows[0][0]);
  const double last = std::get<double>(span.rows[0][1]);
  // 25569 is the OLE day number of 1970-01-01, so adding it turns a Unix day count into the day
  // numbers the query returns.
  const double today_ole = static_cast<double>(today.days) + 25569.0;
  // Postings go back at most 366 days, none lie in the future, and they fall in exactly two
  // calendar years.
  EXPECT_GE(first, today_ole - 366);
  EXPECT_LE(last, today_ole);
  EXPECT_EQ(span.rows[0][2], Value{std::int64_t{2}});
}

TEST_F(DemoCompanyTest, BalanceSheetBalancesWithTheAccumulatedProfit) {
  // Gives each account's balance as debit minus credit up to today. HAVING drops accounts that net
  // to zero.
  auto rows = query(db(),
                    "SELECT a.ACCTYPE, t.CODE, a.DESCRIPTION, SUM(t.LOCALDR - t.LOCALCR) AS "
                    "DR_BALANCE FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE WHERE "
                    "t.CANCELLED = FALSE AND t.POSTDATE <= " +
                        today_ +
                        " GROUP BY a.ACCTYPE, t.CODE, a.DESCRIPTION HAVING "
                        "SUM(t.LOCALDR - t.LOCALCR) <> 0 ORDER BY t.CODE");
  ASSERT_EQ(rows.error, "");
  const std::set<std::string> assets = {"FA", "IV", "OA", "CA"};
  const std::set<std::string> liabilities = {"CL", "LT", "OL"};
  const std::set<std::string> equity = {"CP", "RE", "RV", "AP"};
  std::int64_t total_assets = 0, total_liabilities = 0, total_equity = 0, profit = 0;
  std::set<std::string> sections;
  // Asset balances count as they are. Liability and equity balances are negated so that credits
  // count as positive. Every other type is a profit and loss account: its negated balance goes
  // into profit and is kept out of sections.
  for (const auto& row : rows.rows) {
    const std::string type = std::get<std::string>(row[0]);
    const std::int64_t balance = cents(row[3]);
    if (assets.count(type)) {
      total_assets += balance;
    } else if (liabilities.count(type)) {
      total_liabilities -= balance;
    } else if (equity.count(type)) {
      total_equity -= balance;
    } else {
      profit -= balance;
      continue;
    }
    sections.insert(type);
  }
  // Four asset, three liability and four equity types make eleven.
  EXPECT_EQ(sections.size(), 11u);  // every balance-sheet type has a balance
  EXPECT_GT(total_assets, 0);
  // The profit still held in the profit and loss accounts completes assets = liabilities + equity.
  EXPECT_EQ(total_assets, total_liabilities + total_equity + profit);

  // The profit and loss over the whole period gives the same profit.
  const auto profit_and_loss = [&](const std::string& condition) {
    // Sums net credit per profit and loss type up to today, with an optional condition appended to
    // the WHERE clause. Returns the total in cents and how many types had a non-zero result. The
    // fixed 1900 lower date leaves only the cut-off at today in effect.
    auto pnl = query(db(),
                     "SELECT a.ACCTYPE, SUM(t.LOCALCR - t.LOCALDR) AS NET_CREDIT FROM GL_TRANS t "
                     "JOIN GL_ACC a ON a.CODE = t.CODE WHERE t.CANCELLED = FALSE AND a.ACCTYPE "
                     "IN ('SL', 'SA', 'CO', 'OI', 'EP', 'EO', 'TX') AND t.POSTDATE BETWEEN DATE "
                     "'1900-01-01' AND " +
                         today_ + condition +
                         " GROUP BY a.ACCTYPE HAVING SUM(t.LOCALCR - t.LOCALDR) <> 0");
    EXPECT_EQ(pnl.error, "");
    std::int64_t net_profit = 0;
    std::set<std::string> types;
    for (const auto& row : pnl.rows) {
      net_profit += cents(row[1]);
      types.insert(std::get<std::string>(row[0]));
    }
    return std::pair(net_profit, types.size());
  };
  // Both sides include the year-end closing lines, so the whole-period result equals the profit
  // left over on the balance sheet.
  EXPECT_EQ(profit_and_loss("").first, profit);
  // Last year's profit, closed into retained earnings, aside: the year of trading, which ends
  // today, posts to every type and makes a profit, whatever the date.
  const auto [traded, types] = profit_and_loss(" AND t.DESCRIPTION <> 'Year-end closing'");
  EXPECT_EQ(types, 7u);
  EXPECT_GT(traded, 0);  // a going concern
}

// A party's ledger, in its own currency, is what its invoices and debit notes still have open
// less what its payments and credit notes leave unapplied; in the company's currency it is the
// balance kept on the party. Cancelled documents count for nothing.
TEST_F(DemoCompanyTest, ReceivablesAgreeWithTheCustomerAccounts) {
  const auto open_less_unapplied = money_by_key(
      db(),
      "SELECT CODE, SUM(AMT) FROM (SELECT CODE, DOCAMT - PAYMENTAMT AS AMT FROM AR_IV WHERE "
      "CANCELLED = FALSE UNION ALL SELECT CODE, DOCAMT - PAYMENTAMT FROM AR_DN WHERE CANCELLED = "
      "FALSE UNION ALL SELECT CODE, -UNAPPLIEDAMT FROM AR_PM WHERE CANCELLED = FALSE UNION ALL "
      "SELECT CODE, -UNAPPLIEDAMT FROM AR_CN WHERE CANCELLED = FALSE) GROUP BY CODE");
  // DR and CR are the amounts in the document's currency; local below uses LOCALDR and LOCALCR in
  // the company's.
  const auto own_currency = money_by_key(
      db(),
      "SELECT t.CODE, SUM(t.DR - t.CR) FROM GL_TRANS t JOIN AR_CUSTOMER c ON c.CODE = t.CODE "
      "WHERE t.CANCELLED = FALSE GROUP BY t.CODE");
  const auto local = money_by_key(
      db(),
      "SELECT t.CODE, SUM(t.LOCALDR - t.LOCALCR) FROM GL_TRANS t JOIN AR_CUSTOMER c ON "
      "c.CODE = t.CODE WHERE t.CANCELLED = FALSE GROUP BY t.CODE");
  const auto kept = money_by_key(db(), "SELECT CODE, OUTSTANDING FROM AR_CUSTOMER");
  EXPECT_EQ(own_currency.size(), 11u);
  for (const auto& [code, balance] : own_currency) {
    // A customer with no open or unapplied documents has no entry in open_less_unapplied and must
    // then have a zero balance.
    EXPECT_EQ(open_less_unapplied.count(code) ? open_less_unapplied.at(code) : 0, balance) << code;
    EXPECT_EQ(kept.at(code), local.at(code)) << code;
  }
  // Abroad the two differ: 300-W0001 owes USD 5,240.50, RM 23,254.72 at 4.4375.
  EXPECT_EQ(own_currency.at("300-W0001"), 524050);
  EXPECT_EQ(local.at("300-W0001"), 2325472);
  // Debit notes are paid; one payment is partly unapplied (RM 1,050.00).
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_DN WHERE DOCAMT <> PAYMENTAMT"), 0);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_CN WHERE UNAPPLIEDAMT <> 0"), 0);
  EXPECT_EQ(scalar(db(),
                   "SELECT LIST(CODE || ' ' || UNAPPLIEDAMT) FROM AR_PM WHERE "
                   "UNAPPLIEDAMT <> 0"),
            Value{std::string("300-K0001 1050.00")});
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM AR_DN"), 1);
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM AR_CN"), 2);
  // A document's PAYMENTAMT is what live documents knocked off against it: the knock-offs of the
  // cancelled payment and credit note stay recorded and pay nothing.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AR_IV iv WHERE iv.PAYMENTAMT <> COALESCE((SELECT "
                  "SUM(k.KOAMT) FROM AR_KNOCKOFF k WHERE k.TODOCKEY = iv.DOCKEY AND NOT EXISTS "
                  "(SELECT 1 FROM AR_PM p WHERE p.DOCKEY = k.FROMDOCKEY AND p.CANCELLED) AND NOT "
                  "EXISTS (SELECT 1 FROM AR_CN n WHERE n.DOCKEY = k.FROMDOCKEY AND "
                  "n.CANCELLED)), 0)"),
            0);
  // The check above sums KOAMT over knock-offs whose source is not cancelled, with 0 through
  // COALESCE when there are none. Two knock-offs from cancelled sources stay on record. Below,
  // LIST joins the sorted currency codes with spaces, so two partly paid invoices are in MYR. Each
  // knock-off date becomes the quarter key year × 10 + (month + 2) / 3 using integer division: May
  // 2024 gives 20240 + 2 = 20242.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AR_KNOCKOFF k WHERE EXISTS (SELECT 1 FROM AR_PM p WHERE "
                  "p.DOCKEY = k.FROMDOCKEY AND p.CANCELLED) OR EXISTS (SELECT 1 FROM AR_CN n "
                  "WHERE n.DOCKEY = k.FROMDOCKEY AND n.CANCELLED)"),
            2);
  // Partly paid invoices, one of them in US dollars and one in Singapore dollars.
  EXPECT_EQ(scalar(db(),
                   "SELECT LIST(CURRENCYCODE, ' ') FROM (SELECT CURRENCYCODE FROM AR_IV WHERE "
                   "PAYMENTAMT > 0 AND PAYMENTAMT < DOCAMT AND CANCELLED = FALSE ORDER BY "
                   "CURRENCYCODE)"),
            Value{std::string("MYR MYR SGD USD")});
  // Paid off in parts over three quarters: knock-offs in at least three quarters.
  EXPECT_GE(count(db(),
                  "SELECT COUNT(*) FROM AR_IV iv WHERE iv.DOCAMT = iv.PAYMENTAMT AND (SELECT "
                  "COUNT(DISTINCT EXTRACT(YEAR FROM k.KODATE) * 10 + (EXTRACT(MONTH FROM "
                  "k.KODATE) + 2) / 3) FROM AR_KNOCKOFF k WHERE k.TODOCKEY = iv.DOCKEY) >= 3"),
            1);
}

TEST_F(DemoCompanyTest, PayablesAgreeWithTheSupplierAccounts) {
  // Supplier balances are credits, so the ledger side below uses CR - DR and LOCALCR - LOCALDR.
  const auto outstanding = money_by_key(
      db(),
      "SELECT CODE, SUM(DOCAMT - PAYMENTAMT) FROM AP_PI WHERE CANCELLED = FALSE GROUP BY CODE");
  const auto own_currency =
      money_by_key(db(),
                   "SELECT t.CODE, SUM(t.CR - t.DR) FROM GL_TRANS t JOIN AP_SUPPLIER s ON "
                   "s.CODE = t.CODE WHERE t.CANCELLED = FALSE GROUP BY t.CODE");
  const auto local = money_by_key(
      db(),
      "SELECT t.CODE, SUM(t.LOCALCR - t.LOCALDR) FROM GL_TRANS t JOIN AP_SUPPLIER s ON "
      "s.CODE = t.CODE WHERE t.CANCELLED = FALSE GROUP BY t.CODE");
  const auto kept = money_by_key(db(), "SELECT CODE, OUTSTANDING FROM AP_SUPPLIER");
  EXPECT_EQ(own_currency.size(), 6u);
  for (const auto& [code, balance] : own_currency) {
    EXPECT_EQ(outstanding.count(code) ? outstanding.at(code) : 0, balance) << code;
    EXPECT_EQ(kept.at(code), local.at(code)) << code;
  }
  // SGD 4,280.40 open with 400-S0001 is RM 14,606.87 at 3.4125.
  EXPECT_EQ(own_currency.at("400-S0001"), 428040);
  EXPECT_EQ(local.at("400-S0001"), 1460687);
  // Invoices held back: one over 90 days past due, one under 30.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AP_PI WHERE DOCAMT > PAYMENTAMT AND "
                  "DATEDIFF(DAY FROM DUEDATE TO " +
                      today_ + ") > 90"),
            1);
  EXPECT_GE(count(db(),
                  "SELECT COUNT(*) FROM AP_PI WHERE DOCAMT > PAYMENTAMT AND "
                  "DATEDIFF(DAY FROM DUEDATE TO " +
                      today_ + ") BETWEEN 1 AND 30"),
            1);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AP_SD WHERE DOCAMT <> PAYMENTAMT"), 0);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AP_SC WHERE UNAPPLIEDAMT <> 0"), 0);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AP_SP WHERE UNAPPLIEDAMT <> 0"), 0);
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM AP_SD"), 1);
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM AP_SC"), 1);
  // Unlike receivables, this check counts every knock-off, with no filter on cancelled sources.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AP_PI pi WHERE pi.PAYMENTAMT <> COALESCE((SELECT "
                  "SUM(k.KOAMT) FROM AP_KNOCKOFF k WHERE k.TODOCKEY = pi.DOCKEY), 0)"),
            0);
}

// Documents in a foreign currency carry their rate; their ledger lines are in both currencies,
// the company's amounts the foreign ones at that rate (to the cent, what rounding leaves over on
// one line), and balance in the company's currency on their own.
TEST_F(DemoCompanyTest, ForeignDocumentsPostInBothCurrencies) {
  // Each table has at least two foreign documents. The local amount must equal the document amount
  // times the rate, cast to NUMERIC(18,2), which rounds to the cent.
  for (const char* table : {"AR_IV", "AR_PM", "AP_PI", "AP_SP"}) {
    EXPECT_GE(count(db(), std::string("SELECT COUNT(*) FROM ") + table +
                              " WHERE CURRENCYCODE <> 'MYR' AND CURRENCYRATE <> 1"),
              2)
        << table;
    EXPECT_EQ(count(db(), std::string("SELECT COUNT(*) FROM ") + table +
                              " WHERE LOCALDOCAMT <> CAST(DOCAMT * CURRENCYRATE AS "
                              "NUMERIC(18,2))"),
              0)
        << table;
  }
  // The 0.011 allowance lets one cent of rounding through, with room for an inexact product.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM GL_TRANS WHERE ABS(LOCALDR - DR * CURRENCYRATE) > 0.011 "
                  "OR ABS(LOCALCR - CR * CURRENCYRATE) > 0.011"),
            0);
  EXPECT_GE(count(db(),
                  "SELECT COUNT(*) FROM GL_TRANS WHERE CURRENCYCODE = 'USD' AND "
                  "CURRENCYRATE = 4.4375 AND CODE = '300-W0001'"),
            5);
  // Knock-off local amounts are worked out at the rate of the invoice they settle.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AR_KNOCKOFF k JOIN AR_IV iv ON iv.DOCKEY = k.TODOCKEY "
                  "WHERE k.LOCALKOAMT <> CAST(k.KOAMT * iv.CURRENCYRATE AS NUMERIC(18,2))"),
            0);
}

// A payment, a credit note and a journal cancelled after they were entered: they keep their
// rows and ledger lines, every line marked cancelled.
TEST_F(DemoCompanyTest, CancelledDocumentsOfEachKind) {
  // Each table holds exactly one cancelled document. None of its ledger lines stays live, and at
  // least two remain, a debit and a credit.
  for (const char* table : {"AR_PM", "AR_CN", "GL_JE", "SL_IV"}) {
    EXPECT_EQ(count(db(), std::string("SELECT COUNT(*) FROM ") + table + " WHERE CANCELLED = TRUE"),
              1)
        << table;
    EXPECT_EQ(count(db(), std::string("SELECT COUNT(*) FROM GL_TRANS t JOIN ") + table +
                              " d ON d.DOCKEY = t.FROMDOCKEY WHERE d.CANCELLED = TRUE AND "
                              "t.CANCELLED = FALSE"),
              0)
        << table;
    EXPECT_GE(count(db(), std::string("SELECT COUNT(*) FROM GL_TRANS t JOIN ") + table +
                              " d ON d.DOCKEY = t.FROMDOCKEY WHERE d.CANCELLED = TRUE"),
              2)
        << table;
  }
}

// Last year's profit closed into retained earnings on 31 December: the profit and loss accounts
// are nil at the close, and retained earnings took the year's result.
TEST_F(DemoCompanyTest, YearEndClosingEntry) {
  // For example, when today falls in 2025 this is DATE '2024-12-31'.
  const std::string year_end = "DATE '" + std::to_string(year_of(local_today()) - 1) + "-12-31'";
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM GL_JE WHERE DESCRIPTION = 'Year-end closing' AND "
                  "DOCDATE = " +
                      year_end),
            1);
  // No profit and loss account keeps a balance through that date.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM (SELECT t.CODE FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = "
                  "t.CODE WHERE t.CANCELLED = FALSE AND a.ACCTYPE IN ('SL', 'SA', 'OI', 'CO', "
                  "'EP', 'EO', 'TX') AND t.POSTDATE <= " +
                      year_end + " GROUP BY t.CODE HAVING SUM(t.LOCALDR - t.LOCALCR) <> 0)"),
            0);
  // At least one account closed; on 31 December last year holds a single day of trading.
  EXPECT_GT(count(db(),
                  "SELECT COUNT(*) FROM GL_TRANS WHERE DESCRIPTION = 'Year-end closing' "
                  "AND POSTDATE = " +
                      year_end),
            0);
}

// The cash account's ledger runs past the 500 lines a ledger lists by default.
TEST_F(DemoCompanyTest, OneLedgerLongerThanTheDefaultRowLimit) {
  EXPECT_GT(count(db(),
                  "SELECT COUNT(*) FROM GL_TRANS WHERE CODE = '310-000' AND CANCELLED = "
                  "FALSE"),
            500);
}

TEST_F(DemoCompanyTest, OutstandingInvoicesFallInEveryAgingBucket) {
  const std::string d = today_;
  // Sorts outstanding amounts into five buckets relative to today: not yet due, then 1–30, 31–60,
  // 61–90 and more than 90 days past due. Only live invoices dated up to today with something
  // still open are counted, and every bucket must hold a positive amount.
  auto rows = query(
      db(),
      "SELECT SUM(IIF(x.DUEDATE >= " + d +
          ", x.OUTSTANDING, 0)), "
          "SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO " +
          d +
          ") BETWEEN 1 AND 30, x.OUTSTANDING, 0)), "
          "SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO " +
          d +
          ") BETWEEN 31 AND 60, x.OUTSTANDING, 0)), "
          "SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO " +
          d +
          ") BETWEEN 61 AND 90, x.OUTSTANDING, 0)), "
          "SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO " +
          d +
          ") > 90, x.OUTSTANDING, 0)) "
          "FROM (SELECT d.CODE, d.DUEDATE, d.DOCAMT - d.PAYMENTAMT AS OUTSTANDING FROM AR_IV d "
          "WHERE d.CANCELLED = FALSE AND d.DOCDATE <= " +
          d + " AND d.DOCAMT - d.PAYMENTAMT <> 0) x");
  ASSERT_EQ(rows.error, "");
  ASSERT_EQ(rows.rows.size(), 1u);
  for (const Value& bucket : rows.rows[0]) EXPECT_GT(cents(bucket), 0);
}

TEST_F(DemoCompanyTest, SalesInvoicesHaveTheirReceivables) {
  // Every sales invoice is also a customer invoice with the same key, number and amount; some
  // customer invoices were entered in receivables directly.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM SL_IV s LEFT JOIN AR_IV a ON a.DOCKEY = s.DOCKEY "
                  "AND a.DOCNO = s.DOCNO AND a.DOCAMT = s.DOCAMT AND a.CANCELLED = s.CANCELLED "
                  "WHERE a.DOCKEY IS NULL"),
            0);
  // The LEFT JOIN above leaves a NULL for any sales invoice without a customer invoice of the same
  // key, number, amount and cancelled flag. At least three customer invoices have no sales invoice
  // behind them.
  EXPECT_GE(count(db(),
                  "SELECT COUNT(*) FROM AR_IV a WHERE NOT EXISTS (SELECT 1 FROM SL_IV s "
                  "WHERE s.DOCKEY = a.DOCKEY)"),
            3);
  // Lines add up to the document: amounts before tax plus the tax.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM SL_IV s WHERE s.DOCAMT <> (SELECT SUM(d.LOCALAMOUNT "
                  "+ d.LOCALTAXAMT) FROM SL_IVDTL d WHERE d.DOCKEY = s.DOCKEY)"),
            0);
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM SL_IV"), 200);
  // The one cancelled invoice keeps its rows and postings, all marked.
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM SL_IV WHERE CANCELLED = TRUE"), 1);
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM GL_TRANS t JOIN SL_IV s ON s.DOCKEY = t.FROMDOCKEY "
                  "WHERE s.CANCELLED = TRUE AND t.CANCELLED = FALSE"),
            0);
  // At least three ledger lines are cancelled in all. In the chain that follows, each join steps
  // one level back through FROMDTLKEY and checks FROMDOCTYPE, so only invoice lines traced through
  // a delivery and an order back to a quotation are counted.
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM GL_TRANS WHERE CANCELLED = TRUE"), 3);
  // A quotation became an order, a delivery and an invoice, each line pointing at its source.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM SL_IVDTL i JOIN SL_DODTL o ON o.DTLKEY = "
                  "i.FROMDTLKEY AND i.FROMDOCTYPE = 'DO' JOIN SL_SODTL s ON s.DTLKEY = "
                  "o.FROMDTLKEY AND o.FROMDOCTYPE = 'SO' JOIN SL_QTDTL q ON q.DTLKEY = "
                  "s.FROMDTLKEY AND s.FROMDOCTYPE = 'QT'"),
            2);
}

TEST_F(DemoCompanyTest, StockBalancesFollowTheDocuments) {
  // Quantities have four places: 1 unit is 10000.
  const auto kept =
      testing::scaled_by_key(db(), "SELECT CODE, BALSQTY FROM ST_ITEM WHERE STOCKCONTROL", 4);
  // Lines of live sales invoices take stock out as negative quantities, and purchase invoice lines
  // add it back.
  const auto moved = testing::scaled_by_key(
      db(),
      "SELECT CODE, SUM(QTY) FROM (SELECT d.ITEMCODE AS CODE, -d.SQTY AS QTY FROM SL_IVDTL d "
      "JOIN SL_IV s ON s.DOCKEY = d.DOCKEY WHERE s.CANCELLED = FALSE UNION ALL SELECT "
      "d.ITEMCODE, d.SQTY FROM PH_PIDTL d) GROUP BY CODE",
      4);
  ASSERT_EQ(kept.size(), 10u);
  for (const ItemDef& item : demo_masters().items) {
    if (!item.stock_control) continue;
    const std::int64_t movement = moved.count(item.code) ? moved.at(item.code) : 0;
    // An item that never moved has no entry in moved, so it keeps its opening quantity, scaled by
    // 10000.
    EXPECT_EQ(kept.at(item.code), item.opening_qty * 10000 + movement) << item.code;
  }
  // No active stock-controlled item is at or below zero.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM ST_ITEM WHERE STOCKCONTROL AND ISACTIVE AND "
                  "BALSQTY <= 0"),
            0);
}

TEST_F(DemoCompanyTest, HiddenAndLookAlikeTablesHoldRows) {
  for (const char* table : {"SY_USER", "SY_PASSKEY", "SY_TOKEN", "SY_SESSION", "REGUSER", "REGDATA",
                            "USERS_RIGHT", "SY_USER_RIGHT", "SY_USERS", "T_01_IMPORT"}) {
    EXPECT_GE(count(db(), std::string("SELECT COUNT(*) FROM ") + table), 1) << table;
  }
}

TEST_F(DemoCompanyTest, NumberingAndKeysContinueAfterTheDemo) {
  // The last number issued is NEXTNUMBER - 1, zero-padded to DIGITS after PREFIX. For example,
  // NEXTNUMBER 201 with 5 digits gives the prefix followed by 00200, which must be the highest
  // SL_IV number.
  EXPECT_EQ(scalar(db(),
                   "SELECT PREFIX || LPAD(NEXTNUMBER - 1, DIGITS, '0') FROM SY_DOCNO "
                   "WHERE DOCTYPE = 'SL_IV'"),
            scalar(db(), "SELECT MAX(DOCNO) FROM SL_IV"));
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM SY_DOCNO"), 41);
  // The parties opened later come after every document of the year's trading, so that those
  // kept their keys.
  EXPECT_GT(std::get<std::int64_t>(scalar(db(),
                                          "SELECT MIN(a.DOCKEY) FROM GL_ACC a JOIN AR_CUSTOMER c "
                                          "ON c.CODE = a.CODE WHERE c.CURRENCYCODE <> 'MYR' OR "
                                          "c.CODE = '300-K0001'")),
            std::get<std::int64_t>(scalar(db(), "SELECT MAX(DOCKEY) FROM SL_IV")));
  // NEXT VALUE FOR advances KEY_SEQ. The key it returns must lie above every key already in the
  // ledger, so a new document does not take one in use.
  const Value next = scalar(db(), "SELECT NEXT VALUE FOR KEY_SEQ FROM RDB$DATABASE");
  const Value highest = scalar(db(), "SELECT MAX(DOCKEY) FROM GL_TRANS");
  EXPECT_GT(std::get<std::int64_t>(next), std::get<std::int64_t>(highest));
}

TEST_F(DemoCompanyTest, AnExistingCompanyIsLeftAlone) {
  // The marked REMARK and the unchanged line count show that calling ensure_demo_company on an
  // existing file keeps its rows and adds none.
  ASSERT_EQ(testing::error_text(db().execute({"UPDATE SY_PROFILE SET REMARK = 'kept'"})), "");
  const std::int64_t lines = count(db(), "SELECT COUNT(*) FROM GL_TRANS");
  EXPECT_EQ(testing::error_text(ensure_demo_company(*file_)), "");
  EXPECT_EQ(scalar(db(), "SELECT REMARK FROM SY_PROFILE"), Value{std::string("kept")});
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM GL_TRANS"), lines);
  // The file is shared with the suite's other tests, so REMARK is written back.
  ASSERT_EQ(testing::error_text(db().execute(
                {"UPDATE SY_PROFILE SET REMARK = 'Demo company of the Tallyra stand-in'"})),
            "");
}

TEST(DemoDatabasePathTest, LivesInTheDataFolder) {
  // The demo path is built under the folder named by LOCALAPPDATA and ends in Sim/demo.fdb.
  test_support::ScopedEnv local_app_data("LOCALAPPDATA");
  local_app_data.set("/tmp/some-base");
  EXPECT_EQ(demo_database_path(), std::filesystem::path("/tmp/some-base/TallyraMCP/Sim/demo.fdb"));
}

}  // namespace
}  // namespace tallyra::sim
