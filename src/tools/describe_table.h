// describe_table: the columns of one table or view, from the database's catalogue. Credential
// tables are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "params/params.h"
#include "server/tool_declaration.h"
#include "tallyr/select.h"

namespace tallyra {

struct DescribeTableParams {
  std::string table;
};

inline auto declare(params::Type<DescribeTableParams>) {
  using P = DescribeTableParams;
  return params::record<P>(
      "DescribeTableParams",
      params::required("table", &P::table).describe("Table name, e.g. AR_IV."));
}

// The most columns one call reads.
inline constexpr std::uint64_t kDescribeTableLimit = 1000;

// The name as the catalogue holds it: trimmed and upper-cased. Used in the SQL and the messages.
std::string catalogue_table_name(std::string_view table);

// The catalogue query: COLUMN_NAME, DATA_TYPE, LEN, SCALE, NULLABLE per column, in position
// order.
std::string describe_table_sql(const std::string& name);

// The rows as a JSON array, a negative integer SCALE turning DATA_TYPE into "NUMERIC(scale n)".
Json described_columns(std::vector<Json> rows);

// The tool's answer from its query about `name`: the described columns, or (a Message) "Table
// {name} not found." for no rows, or a refusal when the query stopped at the row limit: a cut
// description would look complete.
Result<Json> table_description(const std::string& name, QueryResult result);

ToolFuture describe_table(DescribeTableParams params, const McpServer& server);

DeclaredTool describe_table_tool();

}  // namespace tallyra
