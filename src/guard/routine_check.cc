/*
 * Builds the catalogue query that looks up every name of a checked statement among stored
 * procedures and functions. Each name becomes a quoted string literal, and the names are grouped
 * into IN lists joined by OR, so the query grows with the number of names while no single list
 * passes the limit.
 */
#include "guard/routine_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tallyra::guard {
namespace {

std::string quote_literal(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    // Doubling each quote keeps the name a literal: O'K becomes 'O''K'.
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// "COLUMN IN ('A', 'B') OR COLUMN IN ('C')": the names in lists of at most kNamesPerInList.
std::string in_lists(std::string_view column, const std::vector<std::string>& names) {
  std::string out;
  // With 2500 names this gives lists of 1000, 1000 and 500, joined by OR.
  for (std::size_t first = 0; first < names.size(); first += kNamesPerInList) {
    if (first > 0) out += " OR ";
    out.append(column).append(" IN (");
    const std::size_t last = std::min(names.size(), first + kNamesPerInList);
    for (std::size_t i = first; i < last; ++i) {
      if (i > first) out += ", ";
      out += quote_literal(names[i]);
    }
    out += ")";
  }
  return out;
}

}  // namespace

std::optional<std::string> routine_check_sql(const CheckedSql& checked) {
  if (checked.names.empty()) return std::nullopt;
  return "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE " +
         in_lists("RDB$PROCEDURE_NAME", checked.names) +
         " UNION ALL SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE " +
         in_lists("RDB$FUNCTION_NAME", checked.names);
}

}  // namespace tallyra::guard
