/*
 * Tests list_tables and describe_table first through their SQL builders and result shapers on
 * hand-built rows, then as registered tools on the demo company. list_tables upper-cases and
 * quotes the prefix into a catalogue query, and visible_table_names and table_list_answer drop
 * credential tables and malformed rows, refusing a truncated list. describe_table normalises the
 * name with catalogue_table_name, refuses credential tables by name, and turns the rows of
 * describe_table_sql into a column list through described_columns, while table_description reports
 * empty and truncated results. The tool records and the parameter readers' messages are pinned to
 * their exact text.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "guard/sql_guard.h"
#include "tool_fixture.h"
#include "tools/describe_table.h"
#include "tools/list_tables.h"

namespace tallyra::tools_test {
namespace {

// The prefix is upper-cased and quoted with doubled quotes but not trimmed, so " o'x" becomes '
// O''X' with its space. Every form leaves out system relations and T_01_ names, and an empty
// prefix adds no STARTING WITH clause.
TEST(ListTablesSqlTest, PrefixIsUpperCasedQuotedAndNotTrimmed) {
  const std::string head =
      "SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND "
      "RDB$RELATION_NAME NOT STARTING WITH 'T_01_'";
  EXPECT_EQ(list_tables_sql(""), head + " ORDER BY 1");
  EXPECT_EQ(list_tables_sql("ar_"), head + " AND RDB$RELATION_NAME STARTING WITH 'AR_' ORDER BY 1");
  EXPECT_EQ(list_tables_sql(" o'x"),
            head + " AND RDB$RELATION_NAME STARTING WITH ' O''X' ORDER BY 1");
}

// Only rows whose NAME is a string survive, in input order. Matching is exact, so lower-case
// sy_user and "SY_USER " with a trailing space are kept, while SY_USER, USERS_RIGHT and every
// credential table are dropped.
TEST(VisibleTableNamesTest, CredentialTablesAndOddRowsAreLeftOut) {
  std::vector<Json> rows = {
      Json{{"NAME", "AR_IV"}},
      Json{{"NAME", "SY_USER"}},
      Json{{"NAME", "SY_USERS"}},
      Json{{"NAME", "sy_user"}},
      Json{{"NAME", "USERS_RIGHT"}},
      Json{{"OTHER", "GL_ACC"}},
      Json{{"NAME", nullptr}},
      Json{{"NAME", 7}},
      Json{{"NAME", "SY_USER "}},
      Json{{"NAME", "ST_ITEM"}},
      Json::array(),
  };
  // Adds one row per credential table; none of them may appear in the output.
  for (std::string_view table : guard::CREDENTIAL_TABLES) rows.push_back(Json{{"NAME", table}});
  EXPECT_EQ(visible_table_names(rows).dump(),
            R"(["AR_IV","SY_USERS","sy_user","SY_USER ","ST_ITEM"])");
}

// Untruncated, the rows are filtered the same way (REGDATA drops out); once truncated is set, the
// same rows give a refusal asking for a narrower prefix instead of a partial list.
TEST(ListTablesAnswerTest, ACutListIsRefused) {
  QueryResult result;
  result.columns = {"NAME"};
  result.rows = {Json{{"NAME", "AR_IV"}}, Json{{"NAME", "REGDATA"}}};
  result.row_count = 2;
  Result<Json> answer = table_list_answer(result);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->dump(), R"(["AR_IV"])");

  result.truncated = true;
  answer = table_list_answer(result);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().text(),
            "More than 2000 tables match; give a prefix (or a longer one) to narrow the list.");
}

// catalogue_table_name trims whitespace, including a no-break space, and upper-cases the result,
// so blank input becomes empty. The SQL quotes the name with doubled quotes, maps known field
// types to names with TYPE_n as the fallback, turns the null flag into NULLABLE and orders by
// field position.
TEST(DescribeTableSqlTest, NameIsTrimmedUpperCasedAndQuoted) {
  EXPECT_EQ(catalogue_table_name(" ar_iv\t"), "AR_IV");
  EXPECT_EQ(catalogue_table_name("\u00A0sy_user"), "SY_USER");
  EXPECT_EQ(catalogue_table_name("   "), "");
  EXPECT_EQ(
      describe_table_sql("O'X"),
      "SELECT TRIM(rf.RDB$FIELD_NAME) AS COLUMN_NAME, CASE f.RDB$FIELD_TYPE WHEN 7 THEN "
      "'SMALLINT' WHEN 8 THEN 'INTEGER' WHEN 10 THEN 'FLOAT' WHEN 12 THEN 'DATE' WHEN 13 THEN "
      "'TIME' WHEN 14 THEN 'CHAR' WHEN 16 THEN 'BIGINT' WHEN 23 THEN 'BOOLEAN' WHEN 27 THEN "
      "'DOUBLE' WHEN 35 THEN 'TIMESTAMP' WHEN 37 THEN 'VARCHAR' WHEN 261 THEN 'BLOB' ELSE 'TYPE_' "
      "|| f.RDB$FIELD_TYPE END AS DATA_TYPE, f.RDB$CHARACTER_LENGTH AS LEN, f.RDB$FIELD_SCALE AS "
      "SCALE, IIF(rf.RDB$NULL_FLAG = 1, FALSE, TRUE) AS NULLABLE FROM RDB$RELATION_FIELDS rf JOIN "
      "RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = 'O''X' "
      "ORDER BY rf.RDB$FIELD_POSITION");
}

// Builds one row shaped like the describe query's output, with the keys in the query's column
// order.
Json column(const char* name, const char* type, Json len, Json scale, bool nullable) {
  Json row = Json::object();
  row["COLUMN_NAME"] = name;
  row["DATA_TYPE"] = type;
  row["LEN"] = std::move(len);
  row["SCALE"] = std::move(scale);
  row["NULLABLE"] = nullable;
  return row;
}

// Only an integer-valued negative SCALE renames the type: -2 becomes NUMERIC(scale 2) on BIGINT
// and INTEGER alike. A scale of 0 or more, a float -2.0, and a row with no SCALE key are left as
// they are, and every other field passes through unchanged.
TEST(DescribedColumnsTest, NegativeScaleNamesANumeric) {
  std::vector<Json> rows = {
      column("AMOUNT", "BIGINT", nullptr, -2, false),
      column("RATE", "INTEGER", nullptr, Json::parse("-8"), true),
      column("PRICE", "DOUBLE", nullptr, 0, true),
      column("ODD", "TYPE_45", nullptr, 3, true),
      column("F", "BIGINT", nullptr, -2.0, true),  // not an integer: left as it is
      column("N", "CHAR", 1, nullptr, true),
      Json{{"COLUMN_NAME", "M"}, {"DATA_TYPE", "BLOB"}},
  };
  EXPECT_EQ(described_columns(std::move(rows)).dump(),
            R"j([{"COLUMN_NAME":"AMOUNT","DATA_TYPE":"NUMERIC(scale 2)","LEN":null,"SCALE":-2,)j"
            R"("NULLABLE":false},)"
            R"j({"COLUMN_NAME":"RATE","DATA_TYPE":"NUMERIC(scale 8)","LEN":null,"SCALE":-8,)j"
            R"("NULLABLE":true},)"
            R"({"COLUMN_NAME":"PRICE","DATA_TYPE":"DOUBLE","LEN":null,"SCALE":0,"NULLABLE":true},)"
            R"({"COLUMN_NAME":"ODD","DATA_TYPE":"TYPE_45","LEN":null,"SCALE":3,"NULLABLE":true},)"
            R"({"COLUMN_NAME":"F","DATA_TYPE":"BIGINT","LEN":null,"SCALE":-2.0,"NULLABLE":true},)"
            R"({"COLUMN_NAME":"N","DATA_TYPE":"CHAR","LEN":1,"SCALE":null,"NULLABLE":true},)"
            R"({"COLUMN_NAME":"M","DATA_TYPE":"BLOB"}])");
}

// No rows means no such table, and the name is echoed as given, so an empty name leaves two
// spaces. A single row comes back as the column list, and a truncated result is refused with a
// pointer to run_query.
TEST(TableDescriptionTest, EmptyAndCutAnswers) {
  QueryResult result;
  Result<Json> answer = table_description("NOPE", result);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().text(), "Table NOPE not found.");
  EXPECT_EQ(table_description("", result).error().text(), "Table  not found.");

  result.rows = {column("A", "INTEGER", nullptr, 0, true)};
  result.row_count = 1;
  EXPECT_EQ(table_description("T", result)->dump(),
            R"([{"COLUMN_NAME":"A","DATA_TYPE":"INTEGER","LEN":null,"SCALE":0,"NULLABLE":true}])");
  result.truncated = true;
  EXPECT_EQ(table_description("WIDE", result).error().text(),
            "Table WIDE has more than 1000 columns; read them with run_query from "
            "RDB$RELATION_FIELDS.");
}

// Pins both records as listed to clients: list_tables' prefix is optional and defaults to empty,
// while describe_table's table is required.
TEST(TableToolsTest, ToolRecords) {
  EXPECT_EQ(tool_record_json(list_tables_tool().route.tool).dump(),
            R"({"name":"list_tables","description":"List user tables, optionally filtered by )"
            R"(prefix (e.g. 'AR_', 'SL_', 'GL_', 'ST_').","inputSchema":{"type":"object",)"
            R"("properties":{"prefix":{"type":"string","description":"Optional prefix filter, )"
            R"(e.g. 'AR_', 'SL_', 'GL_', 'ST_'.","default":""}},)"
            R"("additionalProperties":false,)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
  EXPECT_EQ(tool_record_json(describe_table_tool().route.tool).dump(),
            R"({"name":"describe_table","description":"Columns of a table with their Firebird )"
            R"(type, length and nullability.","inputSchema":{"type":"object","properties":)"
            R"({"table":{"type":"string","description":"Table name, e.g. AR_IV."}},)"
            R"("required":["table"],"additionalProperties":false,)"
            R"("$schema":"https://json-schema.org/draft/2020-12/schema"},)"
            R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})");
}

// A non-object argument is refused before any field is looked at, and the message names the
// expected struct.
TEST(TableParamsTest, ReaderMessages) {
  EXPECT_EQ(params::read<ListTablesParams>(Json("AR_")).error().text(),
            "invalid type: string \"AR_\", expected struct ListTablesParams");
  EXPECT_EQ(params::read<DescribeTableParams>(Json(5)).error().text(),
            "invalid type: integer `5`, expected struct DescribeTableParams");
}

// list_tables and describe_table on the demo company, whose database also holds the eight
// credential tables, a credential-free look-alike SY_USERS and a T_01_ scratch table.
class TablesTest : public ToolTest {
 protected:
  // Only these two routes are registered, so list_tables and describe_table are called through the
  // same registry.
  TablesTest() {
    registry_.add_route(list_tables_tool().route);
    registry_.add_route(describe_table_tool().route);
  }

  Json result(const std::string& name, Json arguments = Json::object()) {
    return value_in(registry_, name, std::move(arguments));
  }
  std::string failure(const std::string& name, Json arguments) {
    return error_text_in(registry_, name, std::move(arguments));
  }

  ToolRegistry registry_;
};

// The default list must be sorted, hold known user tables including the SY_USERS look-alike, and
// lack every credential table, any T_01_ name and any RDB$ system relation.
TEST_F(TablesTest, ListsUserTablesByNameWithoutCredentialOrScratchTables) {
  const Json names = result("list_tables");
  ASSERT_TRUE(names.is_array());
  std::vector<std::string> list;
  for (const Json& name : names) list.push_back(name.get<std::string>());
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  for (const char* wanted : {"AR_CUSTOMER", "AP_SUPPLIER", "GL_TRANS", "ST_ITEM", "SY_PROFILE",
                             "SY_USERS", "SY_DOCNO"}) {
    EXPECT_NE(std::find(list.begin(), list.end(), wanted), list.end()) << wanted;
  }
  for (std::string_view table : guard::CREDENTIAL_TABLES) {
    EXPECT_EQ(std::find(list.begin(), list.end(), table), list.end()) << table;
  }
  for (const std::string& name : list) {
    // rfind(prefix, 0) returns 0 only when the name starts with the prefix, so these are
    // starts-with tests.
    EXPECT_NE(name.rfind("T_01_", 0), 0u) << name;
    EXPECT_NE(name.rfind("RDB$", 0), 0u) << name;
  }
}

// Prefixes match regardless of case because they are upper-cased. Ones that reach only hidden
// names (REG, USERS_, t_01_) give an empty list rather than an error, a leading space matches
// nothing, and a quote-laden prefix is matched as literal text.
TEST_F(TablesTest, PrefixFilter) {
  EXPECT_EQ(result("list_tables", Json{{"prefix", "ar_customer"}}).dump(),
            R"(["AR_CUSTOMER","AR_CUSTOMERBRANCH"])");
  EXPECT_EQ(result("list_tables", Json{{"prefix", "SY_"}}).dump(),
            R"(["SY_DOCNO","SY_PROFILE","SY_USERS"])");
  EXPECT_EQ(result("list_tables", Json{{"prefix", "REG"}}).dump(), "[]");
  EXPECT_EQ(result("list_tables", Json{{"prefix", "USERS_"}}).dump(), "[]");
  EXPECT_EQ(result("list_tables", Json{{"prefix", "t_01_"}}).dump(), "[]");
  EXPECT_EQ(result("list_tables", Json{{"prefix", " AR_"}}).dump(), "[]");  // not trimmed
  EXPECT_EQ(result("list_tables", Json{{"prefix", "AR_' OR ''='"}}).dump(), "[]");
}

// The name is trimmed and upper-cased before lookup; columns come in field-position order, with
// LEN set for VARCHAR and null for the integer types.
TEST_F(TablesTest, DescribesColumnsInPositionOrder) {
  EXPECT_EQ(result("describe_table", Json{{"table", " sy_docno "}}).dump(),
            R"([{"COLUMN_NAME":"DOCTYPE","DATA_TYPE":"VARCHAR","LEN":10,"SCALE":0,)"
            R"("NULLABLE":false},)"
            R"({"COLUMN_NAME":"PREFIX","DATA_TYPE":"VARCHAR","LEN":10,"SCALE":0,"NULLABLE":true},)"
            R"({"COLUMN_NAME":"NEXTNUMBER","DATA_TYPE":"INTEGER","LEN":null,"SCALE":0,)"
            R"("NULLABLE":false},)"
            R"({"COLUMN_NAME":"DIGITS","DATA_TYPE":"SMALLINT","LEN":null,"SCALE":0,)"
            R"("NULLABLE":false}])");

  // A money column shows as NUMERIC(scale 2) with its SCALE kept at -2, and CHAR columns carry
  // their length.
  const Json customer = result("describe_table", Json{{"table", "ar_customer"}});
  ASSERT_TRUE(customer.is_array());
  EXPECT_EQ(customer[0]["COLUMN_NAME"], "CODE");
  for (const Json& column : customer) {
    if (column["COLUMN_NAME"] == "CREDITLIMIT") {
      EXPECT_EQ(column.dump(), R"j({"COLUMN_NAME":"CREDITLIMIT","DATA_TYPE":"NUMERIC(scale 2)",)j"
                               R"("LEN":null,"SCALE":-2,"NULLABLE":false})");
    }
    if (column["COLUMN_NAME"] == "ALLOWEXCEEDCREDITLIMIT") {
      EXPECT_EQ(column["DATA_TYPE"], "BOOLEAN");
    }
    if (column["COLUMN_NAME"] == "STATUS") {
      EXPECT_EQ(column.dump(), R"({"COLUMN_NAME":"STATUS","DATA_TYPE":"CHAR","LEN":1,"SCALE":0,)"
                               R"("NULLABLE":true})");
    }
  }
}

// Every credential table, and SY_USER given padded and in lower case, is refused after the name is
// normalised; SY_USERS is described normally.
TEST_F(TablesTest, CredentialTablesAreRefusedWithoutAQuery) {
  for (std::string_view table : guard::CREDENTIAL_TABLES) {
    const std::string name(table);
    EXPECT_EQ(failure("describe_table", Json{{"table", name}}),
              "Table " + name + " holds credentials and is not available.");
  }
  EXPECT_EQ(failure("describe_table", Json{{"table", " sy_user "}}),
            "Table SY_USER holds credentials and is not available.");
  // The look-alike holds no credentials.
  EXPECT_EQ(result("describe_table", Json{{"table", "SY_USERS"}}).size(), 3u);
}

// Decoding errors carry the deserialize prefix. A blank name normalises to empty and is reported
// as not found, and quote-laden text is upper-cased and reported as a plain table name.
TEST_F(TablesTest, DescribeFailures) {
  const std::string prefix = "failed to deserialize parameters: ";
  EXPECT_EQ(failure("describe_table", Json::object()), prefix + "missing field `table`");
  EXPECT_EQ(failure("describe_table", Json{{"table", nullptr}}),
            prefix + "invalid type: null, expected a string");
  EXPECT_EQ(failure("list_tables", Json{{"prefix", 1}}),
            prefix + "invalid type: integer `1`, expected a string");
  EXPECT_EQ(failure("describe_table", Json{{"table", "nope"}}), "Table NOPE not found.");
  EXPECT_EQ(failure("describe_table", Json{{"table", "  "}}), "Table  not found.");
  EXPECT_EQ(failure("describe_table", Json{{"table", "x' OR ''='"}}),
            "Table X' OR ''=' not found.");
}

}  // namespace
}  // namespace tallyra::tools_test
