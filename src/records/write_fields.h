// Writing a caller's JSON objects into the application's datasets: header fields, appended rows
// and the rows of other sections. Runs on the COM worker thread; saves nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/com.h"

namespace tallyra {

// True when the two names have the same bytes once ASCII A-Z are folded to lower case.
bool same_ascii_name(std::string_view a, std::string_view b);

// The object's (key, value) pairs with the keys equal to "code" in any case first, each group in
// the caller's order.
std::vector<std::pair<std::string, Json>> code_first(const Json& fields);

// The refusal of an object whose keys name one field twice, without regard to ASCII case: "Keys
// {first} and {second} name the same field; give it once", the first such pair in the caller's
// order. Nothing when each key names a field of its own (or `fields` is no object).
std::optional<std::string> field_given_twice(const Json& fields);

// The same for each row of `section`, as "{section} line {n}: {refusal}"; rows that are not
// objects are left to the writing, which refuses them.
std::optional<std::string> field_given_twice_in_rows(std::string_view section,
                                                     const std::vector<Json>& rows);

// Puts each key of `fields` (in code_first order) into the dataset's current row: the first field
// whose name matches without regard to ASCII case, its value converted by the field's type.
// Refusals: "Unknown field {key}. Valid fields: {settable fields}", "Field {name} can't be set
// through this tool" (blob, memo, nested or internal fields), the value messages of field_value,
// a number beyond the bounds of an amount (`amount_out_of_bounds` naming the field), and
// "{name}: {COM message}" when the application refuses the put (the message alone when it names
// the field itself). Fields already put stay put.
Status write_fields(platform::ComObject& dataset, const Json& fields);

// The refusal of the lines of `section` whose QTY x UNITPRICE, or whose total (of those products,
// and of AMOUNT, DR and CR each on its own), lies beyond the bounds of an amount; keys in any ASCII
// case, numbers given as JSON numbers or as text. Nothing when all are within.
std::optional<std::string> lines_out_of_bounds(std::string_view section,
                                               const std::vector<Json>& lines);

// Appends `rows` to the section `section`: Append, SEQ 1000 x n when the section has SEQ and the
// row gives none, write_fields, Post. A field refusal reads "{section} line {n}: {message}".
Status append_rows(platform::ComObject& business_object, std::string_view section,
                   const std::vector<Json>& rows);

// The items as objects; the first that is not one is "{section} rows must be objects".
Result<std::vector<Json>> section_rows(std::string_view section, const Json& items);

}  // namespace tallyra
