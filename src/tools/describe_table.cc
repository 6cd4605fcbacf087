#include "tools/describe_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/select.h"
#include "text/unicode.h"
#include "tools/list_tables.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "Columns of a table with their Firebird type, length and nullability.";

// "NUMERIC(scale n)" for a negative whole SCALE; nothing otherwise.
std::optional<std::string> numeric_type(const Json& row) {
  const auto it = row.find("SCALE");
  if (it == row.end() || !it->is_number_integer() || it->is_number_unsigned()) return {};
  const std::int64_t scale = it->get<std::int64_t>();
  if (scale >= 0) return {};
  return "NUMERIC(scale " + std::to_string(-static_cast<std::uint64_t>(scale)) + ")";
}

}  // namespace

std::string catalogue_table_name(std::string_view table) {
  return text::to_upper(text::trim(table));
}

std::string describe_table_sql(const std::string& name) {
  return "SELECT TRIM(rf.RDB$FIELD_NAME) AS COLUMN_NAME, CASE f.RDB$FIELD_TYPE WHEN 7 THEN "
         "'SMALLINT' WHEN 8 THEN 'INTEGER' WHEN 10 THEN 'FLOAT' WHEN 12 THEN 'DATE' WHEN 13 THEN "
         "'TIME' WHEN 14 THEN 'CHAR' WHEN 16 THEN 'BIGINT' WHEN 23 THEN 'BOOLEAN' WHEN 27 THEN "
         "'DOUBLE' WHEN 35 THEN 'TIMESTAMP' WHEN 37 THEN 'VARCHAR' WHEN 261 THEN 'BLOB' ELSE "
         "'TYPE_' || f.RDB$FIELD_TYPE END AS DATA_TYPE, f.RDB$CHARACTER_LENGTH AS LEN, "
         "f.RDB$FIELD_SCALE AS SCALE, IIF(rf.RDB$NULL_FLAG = 1, FALSE, TRUE) AS NULLABLE FROM "
         "RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
         "WHERE rf.RDB$RELATION_NAME = " +
         quote_sql(name) + " ORDER BY rf.RDB$FIELD_POSITION";
}

Json described_columns(std::vector<Json> rows) {
  Json columns = Json::array();
  for (Json& row : rows) {
    if (row.is_object()) {
      if (auto type = numeric_type(row)) row["DATA_TYPE"] = std::move(*type);
    }
    columns.push_back(std::move(row));
  }
  return columns;
}

Result<Json> table_description(const std::string& name, QueryResult result) {
  if (result.rows.empty()) return ToolError::input("Table " + name + " not found.");
  if (result.truncated) {
    return ToolError::input("Table " + name +
                            " has more than 1000 columns; read them with run_query from "
                            "RDB$RELATION_FIELDS.");
  }
  return described_columns(std::move(result.rows));
}

ToolFuture describe_table(DescribeTableParams params, const McpServer& server) {
  const std::string name = catalogue_table_name(params.table);
  if (is_credential_table(name)) {
    co_return error_result(
        ToolError::input("Table " + name + " holds credentials and is not available."));
  }
  std::string sql = describe_table_sql(name);
  Result<QueryResult> result =
      co_await run_select(server.com_worker(), std::move(sql), kDescribeTableLimit);
  if (!result.ok()) co_return error_result(std::move(result).error());
  Result<Json> answer = table_description(name, std::move(result).value());
  if (!answer.ok()) co_return error_result(std::move(answer).error());
  co_return json_result(std::move(answer).value());
}

DeclaredTool describe_table_tool() {
  return declare_tool<DescribeTableParams>({.name = "describe_table",
                                            .description = kDescription,
                                            .annotations = read_only_annotations(),
                                            .permission = Permission::kRead},
                                           describe_table);
}

}  // namespace tallyra
