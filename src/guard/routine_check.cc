#include "guard/routine_check.h"

#include <string_view>
#include <vector>

namespace tallyra::guard {
namespace {

std::string quote_literal(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string in_list(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += quote_literal(name);
  }
  return out;
}

}  // namespace

std::optional<std::string> routine_check_sql(const CheckedSql& checked) {
  std::string sql;
  if (!checked.table_names.empty()) {
    sql +=
        "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PACKAGE_NAME IS NULL AND "
        "RDB$PROCEDURE_NAME IN (" +
        in_list(checked.table_names) + ")";
  }
  if (!checked.function_names.empty()) {
    if (!sql.empty()) sql += " UNION ALL ";
    sql +=
        "SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE RDB$PACKAGE_NAME IS NULL AND "
        "RDB$FUNCTION_NAME IN (" +
        in_list(checked.function_names) + ")";
  }
  if (sql.empty()) return std::nullopt;
  return sql;
}

}  // namespace tallyra::guard
