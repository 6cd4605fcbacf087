/*
 * Lists the names of the database's user tables from the RDB$RELATIONS catalogue. list_tables
 * builds the SQL from the prefix and runs it with kListTablesLimit. table_list_answer then refuses
 * a result cut at that limit, or else passes the rows to visible_table_names, which keeps the text
 * names and drops the credential tables.
 */
#include "tools/list_tables.h"

#include <algorithm>
#include <utility>

#include "guard/sql_guard.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "server/tool_result.h"
#include "tallyr/select.h"
#include "text/unicode.h"
#include "tools/sql_text.h"

namespace tallyra {
namespace {

constexpr const char* kDescription =
    "List user tables, optionally filtered by prefix (e.g. 'AR_', 'SL_', 'GL_', 'ST_').";

// The count in this message must stay equal to kListTablesLimit.
constexpr const char* kTooManyTables =
    "More than 2000 tables match; give a prefix (or a longer one) to narrow the list.";

}  // namespace

bool is_credential_table(std::string_view name) {
  // The comparison is exact and case-sensitive; it matches because the SQL returns the names
  // trimmed of their padding.
  return std::find(guard::CREDENTIAL_TABLES.begin(), guard::CREDENTIAL_TABLES.end(), name) !=
         guard::CREDENTIAL_TABLES.end();
}

std::string list_tables_sql(const std::string& prefix) {
  std::string condition;
  if (!prefix.empty()) {
    // Upper-cased because the catalogue stores unquoted identifiers in upper case: 'ar_' becomes
    // 'AR_'. The prefix enters the SQL only through quote_sql.
    condition = " AND RDB$RELATION_NAME STARTING WITH " + quote_sql(text::to_upper(prefix));
  }
  // RDB$RELATION_NAME is fixed-width and padded with blanks: TRIM strips that for the answer,
  // while STARTING WITH works on the padded value. ORDER BY 1 sorts on the first column, the
  // trimmed name.
  return "SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
         "AND RDB$RELATION_NAME NOT STARTING WITH 'T_01_'" +
         condition + " ORDER BY 1";
}

Json visible_table_names(const std::vector<Json>& rows) {
  Json names = Json::array();
  for (const Json& row : rows) {
    // Rows that are not objects are skipped instead of failing the call.
    if (!row.is_object()) continue;
    const auto it = row.find("NAME");
    if (it == row.end() || !it->is_string()) continue;
    if (is_credential_table(it->get_ref<const std::string&>())) continue;
    names.push_back(*it);
  }
  return names;
}

Result<Json> table_list_answer(const QueryResult& result) {
  // Checked on the raw result: a cut list with the credential tables removed would hold fewer than
  // 2000 names and still be incomplete.
  if (result.truncated) return ToolError::input(kTooManyTables);
  return visible_table_names(result.rows);
}

ToolFuture list_tables(ListTablesParams params, const McpServer& server) {
  std::string sql = list_tables_sql(params.prefix);
  Result<QueryResult> result =
      co_await run_select(server.com_worker(), std::move(sql), kListTablesLimit);
  if (!result.ok()) co_return error_result(std::move(result).error());
  Result<Json> answer = table_list_answer(*result);
  if (!answer.ok()) co_return error_result(std::move(answer).error());
  co_return json_result(std::move(answer).value());
}

DeclaredTool list_tables_tool() {
  return declare_tool<ListTablesParams>({.name = "list_tables",
                                         .description = kDescription,
                                         .annotations = read_only_annotations(),
                                         .permission = Permission::kRead},
                                        list_tables);
}

}  // namespace tallyra
