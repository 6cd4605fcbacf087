#include "guard/routine_check.h"

#include <gtest/gtest.h>

namespace tallyra::guard {
namespace {

TEST(RoutineCheckTest, NothingToLookUp) {
  EXPECT_FALSE(routine_check_sql(CheckedSql{"SELECT 1", {}, {}}));
}

TEST(RoutineCheckTest, LooksUpProceduresAndFunctionsOutsidePackages) {
  EXPECT_EQ(routine_check_sql(CheckedSql{"", {"T", "it's"}, {}}).value_or(""),
            "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PACKAGE_NAME IS NULL AND "
            "RDB$PROCEDURE_NAME IN ('T', 'it''s')");
  EXPECT_EQ(routine_check_sql(CheckedSql{"", {}, {"ABS"}}).value_or(""),
            "SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE RDB$PACKAGE_NAME IS NULL AND "
            "RDB$FUNCTION_NAME IN ('ABS')");
  EXPECT_EQ(routine_check_sql(CheckedSql{"", {"T"}, {"ABS", "HASH"}}).value_or(""),
            "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PACKAGE_NAME IS NULL AND "
            "RDB$PROCEDURE_NAME IN ('T') UNION ALL SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS "
            "WHERE RDB$PACKAGE_NAME IS NULL AND RDB$FUNCTION_NAME IN ('ABS', 'HASH')");
}

}  // namespace
}  // namespace tallyra::guard
