// The stand-in application's company database: an embedded Firebird 3 file, opened as SYSDBA with
// no server process. SELECTs run in read-only transactions and come back as live cursors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"

namespace tallyra::sim {

// What a result column holds, from the column's Firebird type.
enum class ColumnKind {
  kText,        // CHAR, VARCHAR
  kSmallInt,    // SMALLINT, scale 0
  kInteger,     // INTEGER, scale 0
  kBigInt,      // BIGINT, scale 0 (COUNT and DATEDIFF results included)
  kBoolean,     // BOOLEAN
  kDouble,      // FLOAT, DOUBLE PRECISION
  kNumeric,     // NUMERIC / DECIMAL (any integer type with a scale below 0)
  kDate,        // DATE
  kTimestamp,   // TIMESTAMP
  kTime,        // TIME
  kBlobText,    // BLOB SUB_TYPE TEXT
  kBlobBinary,  // other BLOBs
  kOther,
};

struct Column {
  std::string name;  // the column's alias as the SELECT names it
  ColumnKind kind = ColumnKind::kOther;
  int scale = 0;   // digits after the decimal point, for kNumeric
  int length = 0;  // characters a CHAR or VARCHAR column holds; 0 for other kinds
};

// One value of a row. Null is monostate. Text, NUMERIC (as plain decimal text such as "-1500.50"),
// and BLOB contents (raw bytes) are strings; integers are int64; booleans bool; DOUBLE is a double;
// DATE, TIMESTAMP and TIME are an OLE automation day number (days since 1899-12-30) as a double.
using Value = std::variant<std::monostate, std::string, std::int64_t, bool, double>;

// A SELECT's result, read row by row; the transaction stays open until the cursor is dropped.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual const std::vector<Column>& columns() const = 0;
  // The next row into `row` (one value per column). True when a row was read, false at the end;
  // an error when the fetch failed.
  virtual Result<bool> next(std::vector<Value>& row) = 0;
};

class Database {
 public:
  virtual ~Database() = default;

  // Runs one SELECT in a read-only transaction. Firebird's error text on failure.
  virtual Result<std::unique_ptr<Cursor>> select(std::string_view sql) = 0;
  // Runs statements (separated by the caller, one per call) in one read-write transaction that is
  // committed at the end; the error and a rolled-back transaction on failure.
  virtual Status execute(const std::vector<std::string>& statements) = 0;
};

// Opens (attaching as SYSDBA, embedded) an existing database file. The first attachment of a
// process prepares the engine's environment unless it is already set: FIREBIRD_LOCK becomes
// <temp>/tallyra-fb-lock, and FIREBIRD a folder <temp>/tallyra-fb-conf whose firebird.conf runs
// the engine as SuperClassic, so that several processes can have one file open at once. A
// Database and its cursors are for one thread at a time; cursors may outlive their Database.
Result<std::unique_ptr<Database>> open_database(const std::filesystem::path& file);

// The demo company's file: <data folder>/Sim/demo.fdb.
std::filesystem::path demo_database_path();

// Creates the database file with the full schema and seeds the demo company when it does not
// exist yet; an existing file is left alone.
Status ensure_demo_company(const std::filesystem::path& file);

// Creates a large company for benchmarks: the demo company's masters plus documents and postings
// until GL_TRANS holds about `ledger_lines` lines, its books balanced.
Status generate_large_company(const std::filesystem::path& file, std::size_t ledger_lines);

}  // namespace tallyra::sim
