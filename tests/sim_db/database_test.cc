/*
 * Runs the database layer against a real company file. Results come back as columns, each with a
 * ColumnKind, and rows of Value. Integers of every width arrive as int64, NUMERIC as decimal text
 * at the column's scale, dates, times and timestamps as OLE day numbers, and NULL as a default
 * Value. select opens a cursor in a read-only transaction; execute runs a list of statements
 * together and undoes them all when one fails. SetUp builds a fresh file in a new scratch folder
 * for every test.
 */
#include "sim/db/database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query.h"
#include "sim/db/company_file.h"
#include "support/scratch_folder.h"

namespace tallyra::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// An empty company (the whole schema, no rows) with one extra table of every column type.
class DatabaseTest : public ::testing::Test {
 protected:
  // The writer callback writes nothing and succeeds, so the company file gets its schema and no
  // rows.
  void SetUp() override {
    file_ = folder_.path() / "empty.fdb";
    ASSERT_EQ(
        testing::error_text(create_company_file(
            file_, Existing::kRefuse, [](SqlWriter&, std::int64_t&) -> Status { return Ok{}; })),
        "");
    auto opened = open_database(file_);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    db_ = std::move(*opened);
    // KINDS has one column of each type the reader maps. The two NUMERIC columns have different
    // scales, so the scale shows in the returned text.
    ASSERT_EQ(testing::error_text(db_->execute(
                  {"CREATE TABLE KINDS (T VARCHAR(20), C CHAR(3), S SMALLINT, I INTEGER, "
                   "B BIGINT, F BOOLEAN, D DOUBLE PRECISION, N NUMERIC(18,2), "
                   "Q NUMERIC(18,4), DT DATE, TS TIMESTAMP, TM TIME, "
                   "M BLOB SUB_TYPE TEXT, X BLOB SUB_TYPE BINARY)"})),
              "");
    // The first row fills every column. The second sets only T to NULL, leaving the whole row
    // NULL; it is read by NullsAreEmptyValues and counted by COUNT(*).
    ASSERT_EQ(testing::error_text(
                  db_->execute({"INSERT INTO KINDS VALUES ('Straße 龙', 'A', -7, 123456, "
                                "9000000000, TRUE, 0.5, 1500, -0.05, DATE '2024-01-05', "
                                "TIMESTAMP '2024-01-05 18:00:00', TIME '06:00:00', 'memo text', "
                                "x'00FF41')",
                                "INSERT INTO KINDS (T) VALUES (NULL)"})),
              "");
  }

  test_support::ScratchFolder folder_;
  std::filesystem::path file_;
  std::unique_ptr<Database> db_;
};

TEST_F(DatabaseTest, ColumnsAndValuesFollowTheColumnTypes) {
  testing::Rows r = testing::query(*db_, "SELECT * FROM KINDS WHERE T IS NOT NULL");
  ASSERT_EQ(r.error, "");
  std::vector<ColumnKind> kinds;
  std::vector<std::string> names;
  for (const Column& column : r.columns) {
    kinds.push_back(column.kind);
    names.push_back(column.name);
  }
  EXPECT_THAT(names,
              ElementsAre("T", "C", "S", "I", "B", "F", "D", "N", "Q", "DT", "TS", "TM", "M", "X"));
  EXPECT_THAT(kinds, ElementsAre(ColumnKind::kText, ColumnKind::kText, ColumnKind::kSmallInt,
                                 ColumnKind::kInteger, ColumnKind::kBigInt, ColumnKind::kBoolean,
                                 ColumnKind::kDouble, ColumnKind::kNumeric, ColumnKind::kNumeric,
                                 ColumnKind::kDate, ColumnKind::kTimestamp, ColumnKind::kTime,
                                 ColumnKind::kBlobText, ColumnKind::kBlobBinary));
  EXPECT_EQ(r.columns[7].scale, 2);
  EXPECT_EQ(r.columns[8].scale, 4);
  ASSERT_EQ(r.rows.size(), 1u);
  // CHAR(3) 'A' comes back trimmed to "A". 1500 at scale 2 is "1500.00" and -0.05 at scale 4 is
  // "-0.0500". 2024-01-05 is OLE day 45296, 18:00 adds 0.75, and 06:00 on its own is 0.25. The
  // binary literal is split so that \xff does not take the A as another hex digit, and it is given
  // length 3 so the leading NUL byte is kept.
  const std::vector<Value> expected = {Value{std::string("Straße 龙")},
                                       Value{std::string("A")},
                                       Value{std::int64_t{-7}},
                                       Value{std::int64_t{123456}},
                                       Value{std::int64_t{9000000000}},
                                       Value{true},
                                       Value{0.5},
                                       Value{std::string("1500.00")},
                                       Value{std::string("-0.0500")},
                                       Value{45296.0},
                                       Value{45296.75},
                                       Value{0.25},
                                       Value{std::string("memo text")},
                                       Value{std::string("\x00\xff"
                                                         "A",
                                                         3)}};
  EXPECT_EQ(r.rows[0], expected);
}

TEST_F(DatabaseTest, NullsAreEmptyValues) {
  testing::Rows r = testing::query(*db_, "SELECT T, N, DT, M FROM KINDS WHERE T IS NULL");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.rows.size(), 1u);
  // Four default-constructed Values: NULL text, numeric, date and blob all map to the same empty
  // value.
  EXPECT_EQ(r.rows[0], std::vector<Value>(4));
}

TEST_F(DatabaseTest, AggregatesAndExpressionsHaveTheirEngineTypes) {
  testing::Rows r =
      testing::query(*db_,
                     "SELECT COUNT(*) AS N, SUM(N) AS TOTAL, "
                     "DATEDIFF(DAY FROM DATE '2024-01-01' TO DATE '2024-03-01') AS DAYS, "
                     "EXTRACT(YEAR FROM DATE '2024-01-05') AS YR, 1 = 1 AS YES "
                     "FROM KINDS");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.columns.size(), 5u);
  EXPECT_EQ(r.columns[0].kind, ColumnKind::kBigInt);
  EXPECT_EQ(r.columns[1].kind, ColumnKind::kNumeric);
  EXPECT_EQ(r.columns[2].kind, ColumnKind::kBigInt);
  EXPECT_EQ(r.columns[3].kind, ColumnKind::kSmallInt);
  EXPECT_EQ(r.columns[4].kind, ColumnKind::kBoolean);
  ASSERT_EQ(r.rows.size(), 1u);
  // COUNT(*) sees both rows, while SUM(N) skips the NULL one. DATEDIFF gives 31 days of January
  // plus 29 of February, which is 60. EXTRACT is typed SMALLINT, yet its value is an int64 like
  // every other integer kind.
  EXPECT_EQ(r.rows[0], (std::vector<Value>{std::int64_t{2}, std::string("1500.00"),
                                           std::int64_t{60}, std::int64_t{2024}, true}));
}

TEST_F(DatabaseTest, SqlErrorsGiveTheEngineText) {
  testing::Rows r = testing::query(*db_, "SELECT NOPE FROM KINDS");
  // The engine's status lines are joined with "\n-". Column 8 is where NOPE starts, after the
  // seven characters of "SELECT ".
  EXPECT_EQ(r.error,
            "Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-NOPE\n-At line 1, "
            "column 8");
  // Column 15 is the first character after "SELECT * FROM ", which is fourteen characters long.
  r = testing::query(*db_, "SELECT * FROM NO_SUCH_TABLE");
  EXPECT_EQ(r.error,
            "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-NO_SUCH_TABLE\n-At line "
            "1, column 15");
}

TEST_F(DatabaseTest, SelectRunsInAReadOnlyTransaction) {
  ASSERT_EQ(testing::error_text(db_->execute({"CREATE TABLE LOG_ROWS (A INTEGER)"})), "");
  // A selectable procedure that writes: allowed by SQL, refused by the transaction.
  ASSERT_EQ(
      testing::error_text(db_->execute({"CREATE PROCEDURE WRITE_ROW RETURNS (A INTEGER) AS BEGIN "
                                        "INSERT INTO LOG_ROWS VALUES (1); A = 1; SUSPEND; END"})),
      "");
  // The procedure's INSERT is valid SQL, so the error shows that the transaction itself refuses
  // writes. The counts at the end confirm nothing was written.
  testing::Rows r = testing::query(*db_, "SELECT A FROM WRITE_ROW");
  EXPECT_THAT(r.error, HasSubstr("attempted update during read-only transaction"));
  r = testing::query(*db_,
                     "EXECUTE BLOCK RETURNS (A INTEGER) AS BEGIN UPDATE KINDS SET S = 1; A = 1; "
                     "SUSPEND; END");
  EXPECT_THAT(r.error, HasSubstr("attempted update during read-only transaction"));
  // Statements that are no SELECT at all are not run.
  r = testing::query(*db_, "UPDATE KINDS SET S = 1");
  EXPECT_EQ(r.error, "Cannot open non-SELECT statement");
  // Returning rows through RETURNING does not make an UPDATE count as a SELECT.
  r = testing::query(*db_, "UPDATE KINDS SET S = 1 RETURNING S");
  EXPECT_EQ(r.error, "Cannot open non-SELECT statement");
  r = testing::query(*db_, "SELECT COUNT(*) FROM LOG_ROWS");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0], Value{std::int64_t{0}});
  r = testing::query(*db_, "SELECT COUNT(*) FROM KINDS WHERE S = 1");
  EXPECT_EQ(r.rows[0][0], Value{std::int64_t{0}});
}

TEST_F(DatabaseTest, ExecuteRollsBackEveryStatementOnFailure) {
  // execute runs its list as one unit. The first INSERT succeeds on its own, but the unknown
  // column in the second undoes it, so no row with T = 'one' remains.
  const Status executed =
      db_->execute({"INSERT INTO KINDS (T) VALUES ('one')", "INSERT INTO KINDS (NOPE) VALUES (1)"});
  ASSERT_FALSE(executed.ok());
  EXPECT_THAT(executed.error().text(), HasSubstr("Column unknown\n-NOPE"));
  testing::Rows r = testing::query(*db_, "SELECT COUNT(*) FROM KINDS WHERE T = 'one'");
  EXPECT_EQ(r.rows[0][0], Value{std::int64_t{0}});
}

TEST_F(DatabaseTest, CursorStaysLiveWhileTheDatabaseChanges) {
  auto opened = db_->select("SELECT T FROM KINDS ORDER BY T NULLS FIRST");
  ASSERT_TRUE(opened.ok());
  auto& cursor = *opened;
  std::vector<Value> row;
  // One value for each fetch: a row, or the end; an error fails the test.
  const auto fetch = [&cursor, &row] {
    // next fills row and returns true for a row and false at the end; a failed fetch also counts
    // as no row.
    auto fetched = cursor->next(row);
    EXPECT_TRUE(fetched.ok()) << fetched.error().text();
    return fetched.ok() && *fetched;
  };
  // NULLS FIRST puts the all-NULL row first. The second fetch returns the full row, and the third
  // reaches the end.
  ASSERT_TRUE(fetch());
  // Writing through the same database object while a cursor is open.
  EXPECT_EQ(testing::error_text(db_->execute({"UPDATE KINDS SET S = 2"})), "");
  ASSERT_TRUE(fetch());
  EXPECT_FALSE(fetch());
  // A fetch after the end keeps returning false without an error.
  EXPECT_FALSE(fetch());
}

TEST_F(DatabaseTest, TwoDatabaseObjectsShareOneFile) {
  // Rows committed by execute through one Database object are seen by a query on another object
  // opened on the same file.
  auto second = open_database(file_);
  ASSERT_TRUE(second.ok()) << second.error().text();
  Database& other = **second;
  ASSERT_EQ(
      testing::error_text(other.execute({"INSERT INTO KINDS (T) VALUES ('from the second')"})), "");
  testing::Rows r = testing::query(*db_, "SELECT COUNT(*) FROM KINDS WHERE T = 'from the second'");
  EXPECT_EQ(r.rows[0][0], Value{std::int64_t{1}});
}

TEST(OpenDatabaseTest, MissingFileIsAnError) {
  test_support::ScratchFolder folder;
  auto opened = open_database(folder.path() / "missing.fdb");
  ASSERT_FALSE(opened.ok());
  // The open error carries the operating system's message for the missing file.
  EXPECT_THAT(opened.error().text(), HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace tallyra::sim
