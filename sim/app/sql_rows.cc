/*
 * Reads a SELECT's whole result into memory and builds the SQL literals for the statements the
 * engine writes. Dates and timestamps are held as day numbers from 1899-12-30 and become DATEADD
 * expressions on that base. Text has its single quotes doubled, and numbers are written out bare.
 */
#include "sim/app/sql_rows.h"

#include <cmath>
#include <memory>

#include "sim/db/column_values.h"

namespace tallyra::sim {

Result<Rows> read_rows(Database& database, std::string_view sql) {
  Result<std::unique_ptr<Cursor>> selected = database.select(sql);
  if (!selected) return std::move(selected).error();
  std::unique_ptr<Cursor> cursor = std::move(*selected);
  Rows rows;
  rows.columns = cursor->columns();
  // One buffer is reused for every fetch; push_back stores a copy of each row.
  std::vector<Value> row;
  for (;;) {
    Result<bool> fetched = cursor->next(row);
    // A failed fetch discards the rows already read and returns only the error.
    if (!fetched) return std::move(fetched).error();
    if (!*fetched) break;
    rows.rows.push_back(row);
  }
  return rows;
}

std::string sql_text(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    // Each quote is written twice, so O'Brien becomes 'O''Brien'.
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string sql_date(double ole_day) {
  // floor drops the time of day, so 45000.75 gives day 45000; a negative fraction rounds toward
  // the earlier day, so -0.5 gives -1.
  const auto whole = static_cast<std::int64_t>(std::floor(ole_day));
  return "DATEADD(" + std::to_string(whole) + " DAY TO DATE '1899-12-30')";
}

std::string sql_money(std::int64_t cents) { return numeric_text(cents, -2); }

std::string sql_literal(const Value& value, const Column& column) {
  if (std::holds_alternative<std::monostate>(value)) return "NULL";
  if (const auto* text = std::get_if<std::string>(&value)) {
    // Numeric columns hold their values as decimal text, which is written unquoted.
    if (column.kind == ColumnKind::kNumeric) return *text;
    return sql_text(*text);
  }
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "TRUE" : "FALSE";
  const double number = std::get<double>(value);
  switch (column.kind) {
    case ColumnKind::kDate:
      return sql_date(number);
    case ColumnKind::kTimestamp: {
      // The day number is turned into whole seconds, so 0.5 gives 43200 seconds, midday on
      // 1899-12-30.
      const auto seconds = static_cast<std::int64_t>(std::llround(number * 86400.0));
      return "DATEADD(" + std::to_string(seconds) + " SECOND TO TIMESTAMP '1899-12-30 00:00:00')";
    }
    default: {
      char digits[64];
      // Seventeen significant digits are enough for the literal to read back as the same double.
      std::snprintf(digits, sizeof digits, "%.17g", number);
      return digits;
    }
  }
}

}  // namespace tallyra::sim
