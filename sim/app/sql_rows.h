// Small helpers of the business engine over the company database: reading a whole SELECT, and
// SQL literals for the statements it writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "sim/db/database.h"

namespace tallyra::sim {

struct Rows {
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;
};

// Every row of a SELECT; the database's error text on failure.
Result<Rows> read_rows(Database& database, std::string_view sql);

// A text literal with its single quotes doubled.
std::string sql_text(std::string_view text);
// The literal of a value held in a column of `column`'s kind (NULL for null).
std::string sql_literal(const Value& value, const Column& column);
// The literal of a day number (days from 1899-12-30) as a DATE.
std::string sql_date(double ole_day);
// Money in cents as a two-place decimal literal.
std::string sql_money(std::int64_t cents);

}  // namespace tallyra::sim
