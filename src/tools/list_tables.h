// list_tables: the names of the company database's user tables and views, credential tables left
// out.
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

struct ListTablesParams {
  std::string prefix;  // empty: every table
};

inline auto declare(params::Type<ListTablesParams>) {
  using P = ListTablesParams;
  return params::record<P>(
      "ListTablesParams",
      params::with_default("prefix", &P::prefix)
          .describe("Optional prefix filter, e.g. 'AR_', 'SL_', 'GL_', 'ST_'."));
}

// The most names one call reads.
inline constexpr std::uint64_t kListTablesLimit = 2000;

// The catalogue query: relations of the database (not its system ones, not the application's
// T_01_ scratch tables), trimmed names, ordered by name; a non-empty prefix is upper-cased and
// matched with STARTING WITH, untrimmed.
std::string list_tables_sql(const std::string& prefix);

// True when `name` is, byte for byte, one of the application's credential tables.
bool is_credential_table(std::string_view name);

// Each row's NAME in row order, as JSON strings; rows without a text NAME and the credential
// tables are left out.
Json visible_table_names(const std::vector<Json>& rows);

// The tool's answer from its query: the visible names, or (a Message) the request to narrow the
// list when the query stopped at the row limit: a cut list would look complete.
Result<Json> table_list_answer(const QueryResult& result);

ToolFuture list_tables(ListTablesParams params, const McpServer& server);

DeclaredTool list_tables_tool();

}  // namespace tallyra
