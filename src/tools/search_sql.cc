#include "tools/search_sql.h"

#include "tools/sql_text.h"

namespace tallyra {
namespace {

// "1=1", then the match on the code or `name_column` when the text is not empty (it is not
// trimmed: a blank still searches), then `active` unless inactive records are wanted; joined
// with " AND ".
std::string search_conditions(const SearchParams& params, std::string_view name_column,
                              std::string_view active) {
  std::string conditions = "1=1";
  if (!params.text.empty()) {
    const std::string pattern = like_pattern(params.text);
    conditions += " AND (UPPER(CODE) LIKE " + pattern + " OR UPPER(";
    conditions += name_column;
    conditions += ") LIKE " + pattern + ")";
  }
  if (!params.include_inactive) {
    conditions += " AND ";
    conditions += active;
  }
  return conditions;
}

}  // namespace

std::string party_search_sql(std::string_view table, const SearchParams& params) {
  std::string sql =
      "SELECT CODE, COMPANYNAME, CONTROLACCOUNT, AREA, AGENT, CREDITTERM, CREDITLIMIT, "
      "CURRENCYCODE, OUTSTANDING, STATUS, BRN, TIN FROM ";
  sql += table;
  sql += " WHERE " + search_conditions(params, "COMPANYNAME", "STATUS = 'A'") + " ORDER BY CODE";
  return sql;
}

std::string item_search_sql(const SearchParams& params) {
  return "SELECT CODE, DESCRIPTION, STOCKGROUP, ITEMTYPE, STOCKCONTROL, BALSQTY, SUOM, ISACTIVE "
         "FROM ST_ITEM WHERE " +
         search_conditions(params, "DESCRIPTION", "ISACTIVE = TRUE") + " ORDER BY CODE";
}

}  // namespace tallyra
