// The statements the read tools and record tools send run unchanged on the demo company and find
// rows: every table and column they name exists with a type that suits them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "query.h"
#include "sim/db/calendar.h"
#include "sim/db/database.h"
#include "support/scratch_folder.h"

namespace tallyra::sim {
namespace {

using ::testing::Contains;
using ::testing::Not;
using testing::query;

// The whole suite builds one demo company in a scratch folder, and every test opens its own
// connection to that same file. The tests only read, so their order does not matter. The folder
// and path are statics created in SetUpTestSuite, so they are held by pointer and deleted in
// TearDownTestSuite.
class ReadQueriesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test_support::ScratchFolder();
    file_ = new std::filesystem::path(folder_->path() / "demo.fdb");
    ASSERT_EQ(testing::error_text(ensure_demo_company(*file_)), "");
  }
  static void TearDownTestSuite() {
    delete file_;
    delete folder_;
  }
  // A new connection for each test replaces the previous test's one in db_.
  void SetUp() override {
    auto opened = open_database(*file_);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    db_ = std::move(*opened);
  }

  // Runs `sql` and checks that it succeeds with at least `min_rows` rows.
  testing::Rows run(const std::string& sql, std::size_t min_rows) {
    // The rows are returned even when the checks fail, so callers can go on to index them; a
    // caller that indexes past min_rows must ask for enough rows.
    testing::Rows rows = query(*db_, sql);
    EXPECT_EQ(rows.error, "") << sql;
    EXPECT_GE(rows.rows.size(), min_rows) << sql;
    return rows;
  }

  // Builds a SQL DATE literal relative to today, for example date(-30) for thirty days ago. The
  // expected demo rows, such as the 160 days overdue below, are counted from the same day.
  static std::string date(int days_from_today) {
    return "DATE '" + day_text(add_days(local_today(), days_from_today)) + "'";
  }

  static test_support::ScratchFolder* folder_;
  static std::filesystem::path* file_;
  std::unique_ptr<Database> db_;
};

test_support::ScratchFolder* ReadQueriesTest::folder_ = nullptr;
std::filesystem::path* ReadQueriesTest::file_ = nullptr;

// The kind of each column in order, so a whole result's types can be compared in one check.
std::vector<ColumnKind> kinds(const testing::Rows& rows) {
  std::vector<ColumnKind> result;
  for (const Column& column : rows.columns) result.push_back(column.kind);
  return result;
}

TEST_F(ReadQueriesTest, CompanyAndCatalogue) {
  // The server-side name of the attached database must be the path the suite created.
  auto file = run("SELECT MON$DATABASE_NAME AS DATABASE_FILE FROM MON$DATABASE", 1);
  EXPECT_EQ(file.rows[0][0], Value{file_->string()});
  run("SELECT FIRST 1 COMPANYNAME FROM SY_PROFILE", 1);

  // Counts the user tables not starting with T_01_, which must be at least 50. SY_USER and
  // SY_USERS are distinct names and must both be present.
  auto all =
      run("SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE "
          "RDB$SYSTEM_FLAG = 0 AND RDB$RELATION_NAME NOT STARTING WITH 'T_01_' ORDER BY 1",
          50);
  std::vector<Value> names;
  for (const auto& row : all.rows) names.push_back(row[0]);
  EXPECT_THAT(names, Contains(Value{std::string("SY_USER")}));
  EXPECT_THAT(names, Contains(Value{std::string("SY_USERS")}));
  EXPECT_THAT(names, Not(Contains(Value{std::string("T_01_IMPORT")})));
  run("SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND "
      "RDB$RELATION_NAME NOT STARTING WITH 'T_01_' AND RDB$RELATION_NAME STARTING WITH 'AR_' "
      "ORDER BY 1",
      10);

  // Maps the catalogue's numeric field-type codes to names. In the checks below, DOCAMT is a
  // BIGINT with scale -2, so money is held as whole sen with two implied decimals; it is NOT NULL,
  // so NULLABLE is false.
  auto columns = run(
      "SELECT TRIM(rf.RDB$FIELD_NAME) AS COLUMN_NAME, CASE f.RDB$FIELD_TYPE WHEN 7 THEN "
      "'SMALLINT' WHEN 8 THEN 'INTEGER' WHEN 10 THEN 'FLOAT' WHEN 12 THEN 'DATE' WHEN 13 THEN "
      "'TIME' WHEN 14 THEN 'CHAR' WHEN 16 THEN 'BIGINT' WHEN 23 THEN 'BOOLEAN' WHEN 27 THEN "
      "'DOUBLE' WHEN 35 THEN 'TIMESTAMP' WHEN 37 THEN 'VARCHAR' WHEN 261 THEN 'BLOB' ELSE 'TYPE_' "
      "|| f.RDB$FIELD_TYPE END AS DATA_TYPE, f.RDB$CHARACTER_LENGTH AS LEN, f.RDB$FIELD_SCALE AS "
      "SCALE, IIF(rf.RDB$NULL_FLAG = 1, FALSE, TRUE) AS NULLABLE FROM RDB$RELATION_FIELDS rf JOIN "
      "RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = 'AR_IV' "
      "ORDER BY rf.RDB$FIELD_POSITION",
      10);
  // The flags make sure both columns were found at all, since the checks inside the loop run only
  // when a name matches.
  bool saw_amount = false;
  bool saw_cancelled = false;
  for (const auto& row : columns.rows) {
    if (row[0] == Value{std::string("DOCAMT")}) {
      saw_amount = true;
      EXPECT_EQ(row[1], Value{std::string("BIGINT")});
      EXPECT_EQ(row[3], Value{std::int64_t{-2}});
      EXPECT_EQ(row[4], Value{false});
    }
    if (row[0] == Value{std::string("CANCELLED")}) {
      saw_cancelled = true;
      EXPECT_EQ(row[1], Value{std::string("BOOLEAN")});
    }
    if (row[0] == Value{std::string("DOCNO")}) {
      EXPECT_EQ(row[1], Value{std::string("VARCHAR")});
      EXPECT_EQ(row[2], Value{std::int64_t{30}});
    }
  }
  EXPECT_TRUE(saw_amount);
  EXPECT_TRUE(saw_cancelled);
}

TEST_F(ReadQueriesTest, Searches) {
  // The doubled quote in '%O''B%' is an escaped apostrophe, so the search is for O'B; it must
  // match exactly one active customer.
  auto parties =
      run("SELECT CODE, COMPANYNAME, CONTROLACCOUNT, AREA, AGENT, CREDITTERM, "
          "CREDITLIMIT, CURRENCYCODE, OUTSTANDING, STATUS, BRN, TIN FROM AR_CUSTOMER "
          "WHERE 1=1 AND (UPPER(CODE) LIKE '%O''B%' OR UPPER(COMPANYNAME) LIKE "
          "'%O''B%') AND STATUS = 'A' ORDER BY CODE",
          1);
  EXPECT_EQ(parties.rows.size(), 1u);
  EXPECT_EQ(parties.rows[0][1], Value{std::string("O'Brien's Bistro Sdn. Bhd.")});
  // NUMERIC values arrive as text with their decimal places, so the credit limit reads "8000.00".
  EXPECT_EQ(parties.rows[0][6], Value{std::string("8000.00")});
  EXPECT_EQ(parties.rows[0][9], Value{std::string("A")});
  run("SELECT CODE, COMPANYNAME, CONTROLACCOUNT, AREA, AGENT, CREDITTERM, CREDITLIMIT, "
      "CURRENCYCODE, OUTSTANDING, STATUS, BRN, TIN FROM AP_SUPPLIER WHERE 1=1 ORDER BY CODE",
      5);
  auto items =
      run("SELECT CODE, DESCRIPTION, STOCKGROUP, ITEMTYPE, STOCKCONTROL, BALSQTY, SUOM, "
          "ISACTIVE FROM ST_ITEM WHERE 1=1 AND ISACTIVE = TRUE ORDER BY CODE",
          10);
  EXPECT_EQ(kinds(items),
            (std::vector<ColumnKind>{ColumnKind::kText, ColumnKind::kText, ColumnKind::kText,
                                     ColumnKind::kText, ColumnKind::kBoolean, ColumnKind::kNumeric,
                                     ColumnKind::kText, ColumnKind::kBoolean}));
}

TEST_F(ReadQueriesTest, LedgerAndBalances) {
  // COALESCE keeps the single SUM row at 0 when no line is dated before the cut-off; a SUM over
  // money columns comes back as NUMERIC.
  auto opening =
      run("SELECT COALESCE(SUM(LOCALDR - LOCALCR), 0) AS BAL FROM GL_TRANS WHERE "
          "CANCELLED = FALSE AND CODE = '310-001' AND POSTDATE < " +
              date(-30),
          1);
  EXPECT_EQ(opening.columns[0].kind, ColumnKind::kNumeric);
  auto lines =
      run("SELECT POSTDATE, REF1 AS DOCNO, FROMDOCTYPE AS DOCTYPE, JOURNAL, DESCRIPTION, "
          "LOCALDR AS DEBIT, LOCALCR AS CREDIT FROM GL_TRANS WHERE CANCELLED = FALSE AND "
          "CODE = '310-000' AND POSTDATE BETWEEN " +
              date(-200) + " AND " + date(0) + " ORDER BY POSTDATE, DOCKEY",
          10);
  EXPECT_EQ(lines.columns[0].kind, ColumnKind::kDate);
  // Code 300-O0001 is both a ledger account and a customer, so the union gives exactly two rows,
  // one from GL_ACC and one from AR_CUSTOMER, and none from AP_SUPPLIER.
  auto name =
      run("SELECT FIRST 1 DESCRIPTION AS NAME FROM GL_ACC WHERE CODE = '300-O0001' UNION "
          "ALL SELECT FIRST 1 COMPANYNAME FROM AR_CUSTOMER WHERE CODE = '300-O0001' UNION "
          "ALL SELECT FIRST 1 COMPANYNAME FROM AP_SUPPLIER WHERE CODE = '300-O0001'",
          2);
  EXPECT_EQ(name.rows.size(), 2u);
  // The WHERE test on a.ACCTYPE removes ledger lines with no matching account, so this LEFT JOIN
  // returns the same rows an inner join would.
  run("SELECT t.CODE, a.DESCRIPTION, a.ACCTYPE, SUM(t.LOCALDR) AS DEBIT, SUM(t.LOCALCR) AS CREDIT, "
      "SUM(t.LOCALDR - t.LOCALCR) AS BALANCE FROM GL_TRANS t LEFT JOIN GL_ACC a ON a.CODE = t.CODE "
      "WHERE t.CANCELLED = FALSE AND t.POSTDATE <= " +
          date(0) + " AND t.POSTDATE >= " + date(-90) +
          " AND a.ACCTYPE = 'SL' GROUP BY t.CODE, a.DESCRIPTION, a.ACCTYPE ORDER BY t.CODE",
      2);
}

TEST_F(ReadQueriesTest, SalesSummaries) {
  // The alias iv names AR_IV in the first two queries and SL_IV in the third, so one condition
  // serves all three.
  const std::string where =
      "iv.CANCELLED = FALSE AND iv.DOCDATE BETWEEN " + date(-400) + " AND " + date(0);
  auto customers =
      run("SELECT iv.CODE, MAX(c.COMPANYNAME) AS COMPANYNAME, COUNT(*) AS INVOICES, "
          "SUM(iv.LOCALDOCAMT) AS AMOUNT FROM AR_IV iv LEFT JOIN AR_CUSTOMER c ON "
          "c.CODE = iv.CODE WHERE " +
              where + " GROUP BY iv.CODE ORDER BY 4 DESC",
          8);
  // COUNT(*) comes back as BIGINT, while EXTRACT(YEAR ...) in the next query comes back as
  // SMALLINT.
  EXPECT_EQ(customers.columns[2].kind, ColumnKind::kBigInt);
  auto months =
      run("SELECT EXTRACT(YEAR FROM iv.DOCDATE) AS YR, EXTRACT(MONTH FROM iv.DOCDATE) AS "
          "MTH, COUNT(*) AS INVOICES, SUM(iv.LOCALDOCAMT) AS AMOUNT FROM AR_IV iv WHERE " +
              where + " GROUP BY 1, 2 ORDER BY 1, 2",
          12);
  EXPECT_EQ(months.columns[0].kind, ColumnKind::kSmallInt);
  auto items =
      run("SELECT d.ITEMCODE, MAX(d.DESCRIPTION) AS DESCRIPTION, SUM(d.SQTY) AS QTY, "
          "SUM(d.LOCALAMOUNT) AS AMOUNT FROM SL_IVDTL d JOIN SL_IV iv ON iv.DOCKEY = "
          "d.DOCKEY WHERE " +
              where + " GROUP BY d.ITEMCODE ORDER BY 4 DESC",
          9);
  EXPECT_EQ(items.columns[2].kind, ColumnKind::kNumeric);
}

TEST_F(ReadQueriesTest, AgingAndOutstandingInvoices) {
  const std::string d = date(0);
  // Runs the same aging query for customers and for suppliers, each over two document tables and
  // its own party table.
  for (const auto& [first, second, parties] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"AR_IV", "AR_DN", "AR_CUSTOMER"}, {"AP_PI", "AP_SD", "AP_SUPPLIER"}}) {
    // Joins the open documents of both tables with UNION ALL, keeping those dated up to today
    // whose outstanding amount is not 0.
    std::string inner;
    for (const std::string& table : {first, second}) {
      if (!inner.empty()) inner += " UNION ALL ";
      inner += "SELECT d.CODE, d.DUEDATE, d.DOCAMT - d.PAYMENTAMT AS OUTSTANDING FROM " + table +
               " d WHERE d.CANCELLED = FALSE AND d.DOCDATE <= " + d +
               " AND d.DOCAMT - d.PAYMENTAMT <> 0";
    }
    // A document is not due if its due date is today or later. Otherwise the days since its due
    // date pick a bucket: a document due 45 days ago gives DATEDIFF 45 and lands in DAYS_31_60.
    // ORDER BY 8 sorts by TOTAL.
    run("SELECT x.CODE, MAX(p.COMPANYNAME) AS COMPANYNAME, SUM(IIF(x.DUEDATE >= " + d +
            ", x.OUTSTANDING, 0)) AS CURRENT_NOT_DUE, SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO " + d +
            ") BETWEEN 1 AND 30, x.OUTSTANDING, 0)) AS DAYS_1_30, SUM(IIF(DATEDIFF(DAY FROM "
            "x.DUEDATE TO " +
            d +
            ") BETWEEN 31 AND 60, x.OUTSTANDING, 0)) AS DAYS_31_60, "
            "SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO " +
            d +
            ") BETWEEN 61 AND 90, x.OUTSTANDING, "
            "0)) AS DAYS_61_90, SUM(IIF(DATEDIFF(DAY FROM x.DUEDATE TO " +
            d +
            ") > 90, "
            "x.OUTSTANDING, 0)) AS OVER_90, SUM(x.OUTSTANDING) AS TOTAL FROM (" +
            inner + ") x LEFT JOIN " + parties +
            " p ON p.CODE = x.CODE GROUP BY x.CODE ORDER BY 8 DESC",
        3);
  }
  // Only overdue documents are listed, those due before today, with the oldest due date first.
  auto invoices = run(
      "SELECT iv.DOCNO, iv.DOCDATE, iv.DUEDATE, iv.CODE, c.COMPANYNAME, iv.CURRENCYCODE, "
      "iv.DOCAMT, "
      "iv.PAYMENTAMT, iv.DOCAMT - iv.PAYMENTAMT AS OUTSTANDING, DATEDIFF(DAY FROM iv.DUEDATE TO " +
          d +
          ") AS DAYS_OVERDUE FROM AR_IV iv LEFT JOIN AR_CUSTOMER c ON c.CODE = iv.CODE WHERE "
          "iv.CANCELLED = FALSE AND iv.DOCAMT - iv.PAYMENTAMT <> 0 AND iv.DOCDATE <= " +
          d + " AND iv.DUEDATE < " + d + " ORDER BY iv.DUEDATE, iv.DOCNO",
      5);
  EXPECT_EQ(invoices.columns[9].kind, ColumnKind::kBigInt);
  // The oldest: invoiced 190 days ago on 30 days, part-paid since.
  EXPECT_EQ(invoices.rows[0][9], Value{std::int64_t{160}});
}

TEST_F(ReadQueriesTest, RecordLookups) {
  // UPPER(CODE) = UPPER(CODE) holds for any non-null code, so each lookup only proves the table
  // has a CODE column and at least one such row.
  for (const char* table :
       {"AR_CUSTOMER", "AP_SUPPLIER", "GL_ACC", "AGENT", "AREA", "TERMS", "PROJECT", "ST_ITEM"}) {
    run(std::string("SELECT FIRST 1 CODE FROM ") + table + " WHERE UPPER(CODE) = UPPER(CODE)", 1);
  }
  run("SELECT FIRST 1 CODE FROM AR_CUSTOMER WHERE UPPER(CODE) = '300-A0001'", 1);
  // The comparison is on upper case, so the terms code must read '30 DAYS' once upper-cased.
  run("SELECT FIRST 1 CODE FROM TERMS WHERE UPPER(CODE) = '30 DAYS'", 1);
  auto parent = run("SELECT DOCKEY FROM GL_ACC WHERE CODE = '_CA_'", 1);
  EXPECT_EQ(parent.columns[0].kind, ColumnKind::kInteger);
  run("SELECT FIRST 1 DESCRIPTION FROM GL_ACC WHERE CODE = '310-001'", 1);
  // The supplier half of the union finds nothing for this code, so the first row is the customer's
  // first branch address.
  auto address = run(
      "SELECT FIRST 1 p.COMPANYNAME, b.ADDRESS1, b.ADDRESS2, b.ADDRESS3, b.ADDRESS4 FROM "
      "AR_CUSTOMER p LEFT JOIN AR_CUSTOMERBRANCH b ON b.CODE = p.CODE WHERE p.CODE = '300-O0001' "
      "UNION ALL SELECT FIRST 1 p.COMPANYNAME, b.ADDRESS1, b.ADDRESS2, b.ADDRESS3, b.ADDRESS4 FROM "
      "AP_SUPPLIER p LEFT JOIN AP_SUPPLIERBRANCH b ON b.CODE = p.CODE WHERE p.CODE = '300-O0001'",
      1);
  EXPECT_EQ(address.rows[0][1], Value{std::string("G-12, Plaza Damansara")});
  // The fourth address line is null, which arrives as the empty Value.
  EXPECT_EQ(address.rows[0][4], Value{});
}

}  // namespace
}  // namespace tallyra::sim
