/*
 * Checks two tools through the shared ToolTest fixture on the demo company. company_info must
 * return exactly three members: a profile with 22 fields led by COMPANYNAME, a database file name
 * and a non-empty version. run_query's listed record must match the exact JSON text. Its argument
 * reading, its refusal of sequence calls and its row cap are then exercised.
 */
#include <gtest/gtest.h>

#include "server/tool_registry.h"
#include "tool_fixture.h"
#include "tools/run_query.h"

namespace tallyra::tools_test {
namespace {

TEST_F(ToolTest, CompanyInfoOnTheDemoCompany) {
  // The key passed here is not a parameter of company_info, so the call also shows that unknown
  // arguments do not turn into an error for this tool.
  const Json info = value("company_info", Json{{"any", "thing"}});
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info["profile"].size(), 22u);
  EXPECT_EQ(info["profile"].begin().key(), "COMPANYNAME");
  EXPECT_TRUE(info["database_file"].is_string());
  EXPECT_FALSE(info["tallyra_version"].get<std::string>().empty());
}

TEST(RunQueryToolTest, RecordAsListed) {
  EXPECT_EQ(tool_record_json(run_query_tool().route.tool).dump(),
            R"({"name":"run_query","description":"Run a single read-only Firebird SELECT. )"
            R"(Returns columns, rows and whether rows were truncated. Credential tables are )"
            R"(blocked; use company_info for the company profile.","inputSchema":)"
            R"({"type":"object","properties":{"sql":{"type":"string","description":)"
            R"("A single Firebird SELECT statement."},"max_rows":{"type":"integer",)"
            R"("format":"uint","minimum":0,"default":200}},"required":["sql"],)"
            R"("additionalProperties":false,)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

TEST_F(ToolTest, RunQueryReadsArgumentsAndRefusesUnsafeSql) {
  EXPECT_EQ(error_text("run_query"), "failed to deserialize parameters: missing field `sql`");
  EXPECT_EQ(error_text("run_query", Json{{"sql", "SELECT GEN_ID(KEY_SEQ, 1) FROM RDB$DATABASE"}}),
            "Sequences and stored procedures can change data, so they are not allowed in "
            "read-only queries.");
  // The customer table has rows, so a cap of zero gives a result that reports one row and sets
  // truncated to true. Both figures are pinned exactly.
  const Json result =
      value("run_query", Json{{"sql", "SELECT CODE FROM AR_CUSTOMER"}, {"max_rows", 0}});
  EXPECT_EQ(result["row_count"], 1);
  EXPECT_EQ(result["truncated"], true);
}

}  // namespace
}  // namespace tallyra::tools_test
