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
  static void SetUpTestSuite() {
    folder_ = new test_support::ScratchFolder();
    file_ = new std::filesystem::path(folder_->path() / "Sim" / "demo.fdb");
    ASSERT_EQ(testing::error_text(ensure_demo_company(*file_)), "");
  }
  static void TearDownTestSuite() {
    delete file_;
    delete folder_;
  }

  void SetUp() override {
    auto opened = open_database(*file_);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    db_ = std::move(*opened);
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
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_CUSTOMER"), 8);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_CUSTOMER WHERE STATUS = 'A'"), 7);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AP_SUPPLIER"), 5);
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
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AR_CUSTOMER c JOIN GL_ACC a ON a.CODE = c.CODE "
                  "JOIN GL_ACC p ON p.DOCKEY = a.PARENT "
                  "WHERE a.ACCTYPE = 'CA' AND p.CODE = '300-000' AND c.CONTROLACCOUNT = '300-000'"),
            8);
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AP_SUPPLIER s JOIN GL_ACC a ON a.CODE = s.CODE "
                  "JOIN GL_ACC p ON p.DOCKEY = a.PARENT "
                  "WHERE a.ACCTYPE = 'CL' AND p.CODE = '400-000' AND s.CONTROLACCOUNT = '400-000'"),
            5);
}

TEST_F(DemoCompanyTest, AccountTypesAreKnownAndEveryPostedCodeIsAnAccount) {
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM GL_ACC WHERE ACCTYPE NOT IN ('SL', 'SA', 'CO', 'OI', "
                  "'EP', 'EO', 'TX', 'FA', 'IV', 'OA', 'CA', 'CL', 'LT', 'OL', 'CP', 'RE', 'RV', "
                  "'AP') OR ACCTYPE IS NULL"),
            0);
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
  auto totals = query(db(),
                      "SELECT SUM(LOCALDR), SUM(LOCALCR), COUNT(*) FROM GL_TRANS "
                      "WHERE CANCELLED = FALSE");
  ASSERT_EQ(totals.error, "");
  EXPECT_EQ(cents(totals.rows[0][0]), cents(totals.rows[0][1]));
  EXPECT_GT(cents(totals.rows[0][0]), 0);
  EXPECT_GT(std::get<std::int64_t>(totals.rows[0][2]), 1000);
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM (SELECT FROMDOCTYPE, FROMDOCKEY FROM GL_TRANS "
                  "GROUP BY FROMDOCTYPE, FROMDOCKEY HAVING SUM(LOCALDR) <> SUM(LOCALCR))"),
            0);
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
  const double today_ole = static_cast<double>(today.days) + 25569.0;
  EXPECT_GE(first, today_ole - 366);
  EXPECT_LE(last, today_ole);
  EXPECT_EQ(span.rows[0][2], Value{std::int64_t{2}});
}

TEST_F(DemoCompanyTest, BalanceSheetBalancesWithTheAccumulatedProfit) {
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
  EXPECT_EQ(sections.size(), 11u);  // every balance-sheet type has a balance
  EXPECT_GT(total_assets, 0);
  EXPECT_EQ(total_assets, total_liabilities + total_equity + profit);

  // The profit and loss over the whole period gives the same profit.
  auto pnl = query(db(),
                   "SELECT a.ACCTYPE, t.CODE, a.DESCRIPTION, SUM(t.LOCALCR - t.LOCALDR) AS "
                   "NET_CREDIT FROM GL_TRANS t JOIN GL_ACC a ON a.CODE = t.CODE WHERE "
                   "t.CANCELLED = FALSE AND a.ACCTYPE IN ('SL', 'SA', 'CO', 'OI', 'EP', 'EO', "
                   "'TX') AND t.POSTDATE BETWEEN DATE '1900-01-01' AND " +
                       today_ +
                       " GROUP BY a.ACCTYPE, t.CODE, a.DESCRIPTION HAVING "
                       "SUM(t.LOCALCR - t.LOCALDR) <> 0 ORDER BY t.CODE");
  ASSERT_EQ(pnl.error, "");
  std::int64_t net_profit = 0;
  std::set<std::string> types;
  for (const auto& row : pnl.rows) {
    net_profit += cents(row[3]);
    types.insert(std::get<std::string>(row[0]));
  }
  EXPECT_EQ(types.size(), 7u);
  EXPECT_EQ(net_profit, profit);
  EXPECT_GT(net_profit, 0);  // a going concern
}

TEST_F(DemoCompanyTest, ReceivablesAgreeWithTheCustomerAccounts) {
  const auto outstanding = money_by_key(
      db(),
      "SELECT CODE, SUM(DOCAMT - PAYMENTAMT) FROM AR_IV WHERE CANCELLED = FALSE GROUP BY CODE");
  const auto ledger = money_by_key(
      db(),
      "SELECT t.CODE, SUM(t.LOCALDR - t.LOCALCR) FROM GL_TRANS t JOIN AR_CUSTOMER c ON "
      "c.CODE = t.CODE WHERE t.CANCELLED = FALSE GROUP BY t.CODE");
  const auto kept = money_by_key(db(), "SELECT CODE, OUTSTANDING FROM AR_CUSTOMER");
  EXPECT_EQ(outstanding.size(), 8u);
  for (const auto& [code, balance] : ledger) {
    EXPECT_EQ(outstanding.count(code) ? outstanding.at(code) : 0, balance) << code;
    EXPECT_EQ(kept.at(code), balance) << code;
  }
  // Debit notes are paid; credit notes and payments are applied in full.
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_DN WHERE DOCAMT <> PAYMENTAMT"), 0);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_CN WHERE UNAPPLIEDAMT <> 0"), 0);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM AR_PM WHERE UNAPPLIEDAMT <> 0"), 0);
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM AR_DN"), 1);
  EXPECT_GE(count(db(), "SELECT COUNT(*) FROM AR_CN"), 2);
  // A document's PAYMENTAMT is what was knocked off against it.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AR_IV iv WHERE iv.PAYMENTAMT <> COALESCE((SELECT "
                  "SUM(k.KOAMT) FROM AR_KNOCKOFF k WHERE k.TODOCKEY = iv.DOCKEY), 0)"),
            0);
  // One partly paid invoice.
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AR_IV WHERE PAYMENTAMT > 0 AND PAYMENTAMT < DOCAMT "
                  "AND CANCELLED = FALSE AND NOT EXISTS (SELECT 1 FROM AR_KNOCKOFF k WHERE "
                  "k.TODOCKEY = AR_IV.DOCKEY AND k.FROMDOCTYPE = 'CN')"),
            1);
}

TEST_F(DemoCompanyTest, PayablesAgreeWithTheSupplierAccounts) {
  const auto outstanding = money_by_key(
      db(),
      "SELECT CODE, SUM(DOCAMT - PAYMENTAMT) FROM AP_PI WHERE CANCELLED = FALSE GROUP BY CODE");
  const auto ledger = money_by_key(
      db(),
      "SELECT t.CODE, SUM(t.LOCALCR - t.LOCALDR) FROM GL_TRANS t JOIN AP_SUPPLIER s ON "
      "s.CODE = t.CODE WHERE t.CANCELLED = FALSE GROUP BY t.CODE");
  const auto kept = money_by_key(db(), "SELECT CODE, OUTSTANDING FROM AP_SUPPLIER");
  EXPECT_EQ(ledger.size(), 5u);
  for (const auto& [code, balance] : ledger) {
    EXPECT_EQ(outstanding.count(code) ? outstanding.at(code) : 0, balance) << code;
    EXPECT_EQ(kept.at(code), balance) << code;
  }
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
  EXPECT_EQ(count(db(),
                  "SELECT COUNT(*) FROM AP_PI pi WHERE pi.PAYMENTAMT <> COALESCE((SELECT "
                  "SUM(k.KOAMT) FROM AP_KNOCKOFF k WHERE k.TODOCKEY = pi.DOCKEY), 0)"),
            0);
}

TEST_F(DemoCompanyTest, OutstandingInvoicesFallInEveryAgingBucket) {
  const std::string d = today_;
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
    EXPECT_EQ(kept.at(item.code), item.opening_qty * 10000 + movement) << item.code;
  }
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
  EXPECT_EQ(scalar(db(),
                   "SELECT PREFIX || LPAD(NEXTNUMBER - 1, DIGITS, '0') FROM SY_DOCNO "
                   "WHERE DOCTYPE = 'SL_IV'"),
            scalar(db(), "SELECT MAX(DOCNO) FROM SL_IV"));
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM SY_DOCNO"), 41);
  const Value next = scalar(db(), "SELECT NEXT VALUE FOR KEY_SEQ FROM RDB$DATABASE");
  const Value highest = scalar(db(), "SELECT MAX(DOCKEY) FROM GL_TRANS");
  EXPECT_GT(std::get<std::int64_t>(next), std::get<std::int64_t>(highest));
}

TEST_F(DemoCompanyTest, AnExistingCompanyIsLeftAlone) {
  ASSERT_EQ(testing::error_text(db().execute({"UPDATE SY_PROFILE SET REMARK = 'kept'"})), "");
  const std::int64_t lines = count(db(), "SELECT COUNT(*) FROM GL_TRANS");
  EXPECT_EQ(testing::error_text(ensure_demo_company(*file_)), "");
  EXPECT_EQ(scalar(db(), "SELECT REMARK FROM SY_PROFILE"), Value{std::string("kept")});
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM GL_TRANS"), lines);
  ASSERT_EQ(testing::error_text(db().execute(
                {"UPDATE SY_PROFILE SET REMARK = 'Demo company of the Tallyra stand-in'"})),
            "");
}

TEST(DemoDatabasePathTest, LivesInTheDataFolder) {
  test_support::ScopedEnv local_app_data("LOCALAPPDATA");
  local_app_data.set("/tmp/some-base");
  EXPECT_EQ(demo_database_path(), std::filesystem::path("/tmp/some-base/TallyraMCP/Sim/demo.fdb"));
}

}  // namespace
}  // namespace tallyra::sim
