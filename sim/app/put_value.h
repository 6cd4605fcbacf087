// How the application stores a value put into a field of a business object: converted to the
// field's column kind, or refused with the application's message.
//
//   field kind   accepts
//   text         text as given; numbers, booleans and dates as their text ("60123", "True")
//   integer      whole numbers in range, or text that reads as one
//   boolean      booleans, numbers (true unless 0), "True"/"False"
//   numeric      numbers and numeric text, rounded to the column's places (halves away from 0)
//   date         day numbers (the whole day is kept) and "YYYY-MM-DD" text
//   memo         text
//   binary       nothing
// Empty and null clear the field. Numbers that are not finite are refused everywhere.
#pragma once

#include <string>
#include "common/result.h"
#include "platform/com.h"
#include "sim/db/database.h"

namespace tallyra::sim {

// The value as the field stores it, or the application's refusal.
Result<Value> put_value(const Column& column, const platform::Variant& value);

// A numeric column's value (decimal text, integer or double) in units of 10^-places; 0 for null.
std::int64_t units_of(const Value& value, int places);
// Units of 10^-places as the decimal text a numeric column holds.
Value numeric_value(std::int64_t units, int places);
// Text of a text value; "" for anything else.
std::string text_of(const Value& value);

}  // namespace tallyra::sim
