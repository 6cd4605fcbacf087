/*
 * Turns the table definitions into SQL text. The masters and then the document tables are each
 * rendered as a CREATE TABLE with a named primary key, and the single key sequence follows them.
 * index_statements picks each table's secondary indexes from its name or from which columns it
 * has. Only the strings are built here; running them is left to the caller.
 */
#include "sim/db/schema.h"

#include <algorithm>

namespace tallyra::sim {
namespace {

bool has_column(const TableDef& table, const std::string& name) {
  return std::any_of(table.columns.begin(), table.columns.end(),
                     [&name](const ColumnDef& column) { return column.name == name; });
}

std::string index_sql(const TableDef& table, const std::string& columns, bool unique) {
  // For GL_TRANS and "CODE, POSTDATE" the name goes from IX_GL_TRANS_CODE, POSTDATE to
  // IX_GL_TRANS_CODE_POSTDATE once the comma becomes an underscore and the space is dropped.
  std::string name = (unique ? "UX_" : "IX_") + table.name + "_" + columns;
  std::replace(name.begin(), name.end(), ',', '_');
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  // Longer names keep only their first 31 characters; the column list in the ON clause keeps its
  // spaces.
  if (name.size() > 31) name.resize(31);  // the engine's longest name
  return std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + name + " ON " +
         table.name + " (" + columns + ")";
}

std::vector<TableDef> all_tables() {
  std::vector<TableDef> tables = master_tables();
  for (TableDef& table : document_tables()) tables.push_back(std::move(table));
  return tables;
}

}  // namespace

std::string create_table_sql(const TableDef& table) {
  std::string sql = "CREATE TABLE " + table.name + " (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += table.columns[i].name + " " + table.columns[i].type;
  }
  // An empty key, as SY_PROFILE has, adds no constraint.
  if (!table.primary_key.empty()) {
    sql += ", CONSTRAINT PK_" + table.name + " PRIMARY KEY (" + table.primary_key + ")";
  }
  return sql + ")";
}

std::vector<std::string> schema_statements() {
  std::vector<std::string> statements;
  for (const TableDef& table : all_tables()) statements.push_back(create_table_sql(table));
  statements.push_back(std::string("CREATE SEQUENCE ") + kKeySequence);
  return statements;
}

std::vector<std::string> index_statements() {
  std::vector<std::string> statements;
  for (const TableDef& table : all_tables()) {
    // Tables keyed by CODE already have it indexed, so the generic CODE index below is skipped for
    // them.
    const bool keyed_by_code = table.primary_key == "CODE";
    if (table.name == "GL_TRANS") {
      statements.push_back(index_sql(table, "CODE, POSTDATE", false));
      statements.push_back(index_sql(table, "POSTDATE", false));
      statements.push_back(index_sql(table, "FROMDOCKEY", false));
      continue;
    }
    if (table.name == "GL_ACC" || table.name == "ST_ITEM") {
      statements.push_back(index_sql(table, "CODE", true));
      continue;
    }
    if (has_column(table, "DOCNO")) statements.push_back(index_sql(table, "DOCNO", true));
    if (has_column(table, "DOCDATE")) statements.push_back(index_sql(table, "DOCDATE", false));
    if (has_column(table, "DTLKEY") && has_column(table, "DOCKEY")) {
      statements.push_back(index_sql(table, "DOCKEY", false));
    }
    if (has_column(table, "CODE") && !keyed_by_code) {
      statements.push_back(index_sql(table, "CODE", false));
    }
    if (has_column(table, "TODOCKEY")) {
      statements.push_back(index_sql(table, "FROMDOCKEY", false));
      statements.push_back(index_sql(table, "TODOCKEY", false));
    }
  }
  return statements;
}

}  // namespace tallyra::sim
