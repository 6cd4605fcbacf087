// How a column of a SELECT looks to the application's callers: its DataType code and the VARIANT
// that its field's Value gives.
//
//   column kind          DataType  Value
//   CHAR, VARCHAR             1    VT_BSTR
//   SMALLINT                  2    VT_I2
//   INTEGER                   3    VT_I4
//   BOOLEAN                   5    VT_BOOL
//   FLOAT, DOUBLE             6    VT_R8
//   DATE                      9    VT_DATE (whole day number)
//   TIME                     10    VT_DATE (fraction of a day)
//   TIMESTAMP                11    VT_DATE
//   BLOB (binary)            15    VT_BSTR holding the bytes packed two to a unit
//   BLOB SUB_TYPE TEXT       16    VT_BSTR holding the bytes packed two to a unit
//   BIGINT                   25    VT_I8
//   NUMERIC, DECIMAL         37    VT_BSTR, plain decimal text such as "-1500.50"
//   anything else             0    by the value's own kind
//   a NULL of any kind             VT_NULL
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com.h"
#include "sim/db/database.h"

namespace tallyra::sim {

std::int32_t data_type_code(ColumnKind kind);

platform::Variant field_variant(ColumnKind kind, const Value& value);
// `field_variant` written into `out`, which the caller has cleared (`succeeds_into` leaves it so),
// its text buffer kept for the next value: a dataset's field gives one value per row.
void assign_field_variant(ColumnKind kind, const Value& value, platform::Variant& out);

// Bytes packed two to a UTF-16 unit, low byte first; an odd count is padded with a zero byte.
// Read back unit by unit (low byte, high byte) with a trailing zero byte dropped, this gives the
// bytes again.
std::u16string pack_bytes(std::string_view bytes);

}  // namespace tallyra::sim
