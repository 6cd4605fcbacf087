// The company database's tables: the application's masters and documents, the general ledger,
// the credential tables, and a few tables that only exist to be hidden or confused with them.
#pragma once

#include <string>
#include <vector>

namespace tallyra::sim {

// One column: its name and its SQL type with any DEFAULT and NOT NULL.
struct ColumnDef {
  std::string name;
  std::string type;
};

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  std::string primary_key;  // one column name, or "" for none
};

// Every table of a company database, masters first.
std::vector<TableDef> master_tables();
std::vector<TableDef> document_tables();

// "CREATE TABLE ..." for one table, its primary key included.
std::string create_table_sql(const TableDef& table);

// The statements that create the empty schema: tables with their primary keys, and the key
// sequence. Each must be committed before rows go in.
std::vector<std::string> schema_statements();

// The secondary indexes, created after the bulk of the rows is loaded.
std::vector<std::string> index_statements();

// The one sequence that hands out keys (DOCKEY, DTLKEY and the other key columns) for every
// table; `SELECT NEXT VALUE FOR KEY_SEQ FROM RDB$DATABASE` gives a fresh one.
inline constexpr const char* kKeySequence = "KEY_SEQ";

}  // namespace tallyra::sim
