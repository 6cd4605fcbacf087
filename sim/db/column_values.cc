/*
 * Holds the pure rules that turn the engine's result metadata and raw values into column kinds,
 * decimal text, OLE automation day numbers and trimmed CHAR text. Nothing here calls the client
 * library; only its type constants from `ibase.h` are used. Dates convert by shifting between
 * epochs, and times by dividing engine ticks into day fractions.
 */
#include "sim/db/column_values.h"

#include <ibase.h>

#include <cstdlib>

namespace tallyra::sim {
namespace {

constexpr std::int32_t kOleEpochEngineDay = 15018;   // 1899-12-30
constexpr std::int32_t kUnixEpochEngineDay = 40587;  // 1970-01-01
// 86400 seconds times 10000 ticks per second.
constexpr double kTicksPerDay = 864000000.0;         // ten-thousandths of a second

// A negative scale means a NUMERIC or DECIMAL stored in an integer, whatever its width; every
// other integer width, SQL_INT64 included, falls to `kBigInt`.
ColumnKind integer_kind(unsigned type, int scale) {
  if (scale < 0) return ColumnKind::kNumeric;
  switch (type) {
    case SQL_SHORT:
      return ColumnKind::kSmallInt;
    case SQL_LONG:
      return ColumnKind::kInteger;
    default:
      return ColumnKind::kBigInt;
  }
}

}  // namespace

ColumnKind column_kind(unsigned type, int sub_type, int scale) {
  switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
      return ColumnKind::kText;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return integer_kind(type, scale);
    case SQL_BOOLEAN:
      return ColumnKind::kBoolean;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return ColumnKind::kDouble;
    case SQL_TYPE_DATE:
      return ColumnKind::kDate;
    case SQL_TIMESTAMP:
      return ColumnKind::kTimestamp;
    case SQL_TYPE_TIME:
      return ColumnKind::kTime;
    case SQL_BLOB:
      // Sub-type 1 is text; every other sub-type is read as binary.
      return sub_type == 1 ? ColumnKind::kBlobText : ColumnKind::kBlobBinary;
    default:
      return ColumnKind::kOther;
  }
}

std::string numeric_text(std::int64_t value, int scale) {
  const bool negative = value < 0;
  // The magnitude as unsigned, so that the smallest int64 has one too.
  std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (scale > 0) {
    // Zero stays "0" instead of becoming "000" for scale 2.
    if (magnitude != 0) digits.append(static_cast<std::size_t>(scale), '0');
  } else if (scale < 0) {
    const auto places = static_cast<std::size_t>(-scale);
    // Pads so that at least one digit stays before the point: (5, -2) gives "5", padded to "005",
    // then "0.05".
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
  }
  return negative ? "-" + digits : digits;
}

double ole_day_from_date(std::int32_t engine_day) {
  return static_cast<double>(engine_day - kOleEpochEngineDay);
}

double ole_day_from_time(std::uint32_t engine_time) {
  return static_cast<double>(engine_time) / kTicksPerDay;
}

double ole_day_from_timestamp(std::int32_t engine_day, std::uint32_t engine_time) {
  const double day = ole_day_from_date(engine_day);
  const double fraction = ole_day_from_time(engine_time);
  // Before the OLE epoch the fraction is subtracted, so its magnitude grows away from zero: day -1
  // with 0.25 of time gives -1.25.
  return day < 0 ? day - fraction : day + fraction;
}

std::int32_t engine_day_from_unix_day(std::int32_t unix_day) {
  return unix_day + kUnixEpochEngineDay;
}

std::string trim_char_padding(std::string text) {
  const auto end = text.find_last_not_of(' ');
  // An all-blank value leaves `npos`, so everything is erased and the result is "".
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace tallyra::sim
