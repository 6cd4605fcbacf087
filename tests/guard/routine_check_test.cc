/*
 * Tests routine_check_sql, which builds one query that looks up the checked names among both
 * procedures and functions. An empty name list gives no query, quotes in names are doubled, and
 * long lists are split into IN lists joined by OR.
 */
#include "guard/routine_check.h"

#include <gtest/gtest.h>

namespace tallyra::guard {
namespace {

TEST(RoutineCheckTest, NothingToLookUp) {
  // With no names there is nothing to look up, whatever the SQL text is.
  EXPECT_FALSE(routine_check_sql(CheckedSql{"SELECT 1", {}}));
}

TEST(RoutineCheckTest, LooksUpEveryNameAmongProceduresAndFunctions) {
  EXPECT_EQ(routine_check_sql(CheckedSql{"", {"T", "it's"}}).value_or(""),
            "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN ('T', "
            "'it''s') UNION ALL SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE "
            "RDB$FUNCTION_NAME IN ('T', 'it''s')");
}

// Firebird takes at most 1500 values in one IN list.
TEST(RoutineCheckTest, LongListsAreSplit) {
  CheckedSql checked;
  // The split points show kNamesPerInList is 1000, so 2001 names give lists of N0–N999,
  // N1000–N1999 and N2000 in both the procedure half and the function half.
  for (std::size_t i = 0; i < 2 * kNamesPerInList + 1; ++i) {
    checked.names.push_back("N" + std::to_string(i));
  }
  const std::string sql = routine_check_sql(checked).value_or("");
  const std::string first_split = "'N999') OR RDB$PROCEDURE_NAME IN ('N1000', ";
  const std::string second_split = "'N1999') OR RDB$PROCEDURE_NAME IN ('N2000') UNION ALL ";
  EXPECT_NE(sql.find(first_split), std::string::npos);
  EXPECT_NE(sql.find(second_split), std::string::npos);
  EXPECT_TRUE(sql.ends_with("'N1999') OR RDB$FUNCTION_NAME IN ('N2000')")) << sql.substr(0, 200);
}

}  // namespace
}  // namespace tallyra::guard
