// How the engine's column types become `Column` kinds and `Value`s: the pure rules, apart from
// the client calls that fetch the bytes.
#pragma once

#include <cstdint>
#include <string>

#include "sim/db/database.h"

namespace tallyra::sim {

// The kind of a result column from its SQL type code (SQL_TEXT, SQL_LONG ...), its BLOB sub-type
// and its scale (negative for NUMERIC and DECIMAL).
ColumnKind column_kind(unsigned type, int sub_type, int scale);

// A scaled integer as plain decimal text: (150000, -2) gives "1500.00", (-5, -2) "-0.05",
// (42, 0) "42". A positive scale multiplies by ten that many times.
std::string numeric_text(std::int64_t value, int scale);

// The engine's day numbers count from 1858-11-17; the OLE automation day number counts from
// 1899-12-30. Times are in ten-thousandths of a second since midnight.
double ole_day_from_date(std::int32_t engine_day);
double ole_day_from_time(std::uint32_t engine_time);
// For days before 1899-12-30 the OLE form keeps the time as a positive fraction after a negative
// whole day, as the automation DATE type does: 1899-12-29 06:00 is -1.25.
double ole_day_from_timestamp(std::int32_t engine_day, std::uint32_t engine_time);

// The engine's day number of a civil date, and back: days since 1970-01-01 plus 40587.
std::int32_t engine_day_from_unix_day(std::int32_t unix_day);

// CHAR values come padded with blanks to the column's byte length; the padding is not part of
// the value.
std::string trim_char_padding(std::string text);

}  // namespace tallyra::sim
