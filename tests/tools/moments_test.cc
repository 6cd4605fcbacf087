// Dates, times and timestamps as the company's database holds them, through run_query: a fraction
// of a second is dropped, never rounded into the next second, day or year, and a time of day is
// shown as a time.
#include <string>

#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace tallyra::tools_test {
namespace {

class MomentsTest : public ToolTest {};

TEST_F(MomentsTest, ShownToTheSecondTheyFallIn) {
  const Json result =
      value("run_query",
            Json{{"sql",
                  "SELECT FIRST 1 CAST('2026-12-31 23:59:59.7' AS TIMESTAMP) AS LAST_SECOND, "
                  "CAST('2026-12-31 23:59:59.9999' AS TIMESTAMP) AS LAST_TICK, "
                  "CAST('2026-06-30 10:00:00' AS TIMESTAMP) AS TEN, "
                  "CAST('2026-06-30 00:00:00' AS TIMESTAMP) AS MIDNIGHT, "
                  "CAST('2026-12-31' AS DATE) AS LAST_DAY, CAST('23:59:59.9999' AS TIME) AS CLOCK, "
                  "CAST('00:00:00' AS TIME) AS START_OF_DAY FROM GL_ACC"}});
  ASSERT_EQ(result["rows"].size(), 1u);
  EXPECT_EQ(result["rows"][0].dump(),
            R"({"LAST_SECOND":"2026-12-31 23:59:59","LAST_TICK":"2026-12-31 23:59:59",)"
            R"("TEN":"2026-06-30 10:00:00","MIDNIGHT":"2026-06-30","LAST_DAY":"2026-12-31",)"
            R"("CLOCK":"23:59:59","START_OF_DAY":"00:00:00"})");
}

}  // namespace
}  // namespace tallyra::tools_test
