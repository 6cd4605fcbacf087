// Reading a record's fields from an argument value: the rules that every parameter type and every
// nested record share.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "common/json.h"
#include "params/declare.h"

namespace tallyra::params {

// Reads field `index` from `value`.
using FieldReader = std::function<Status(std::size_t index, const Json& value)>;

// Reads the record named `name` whose fields are `fields` from `in`:
// - an object: its entries in their order; a key equal to a field name (byte for byte) is read as
//   that field; the first refusal ends the reading; then the first required field that was not
//   given, in field order, is "missing field `{}`". Any other key is left unread and, when it is
//   the first such key of the whole reading, kept in `deferred` as "unknown field `{}`, expected
//   {fields}" for the reading's end;
// - an array: element i is field i; a required field beyond the end is "invalid length {size},
//   expected struct {name} with {n} elements", and more elements than fields "invalid length
//   {size}, expected fewer elements in array";
// - anything else: "invalid type: {}, expected struct {name}".
// Fields that are not given are left as they are.
Status read_fields(const Json& in, std::string_view name, std::span<const FieldInfo> fields,
                   const FieldReader& read, Deferred& deferred);

}  // namespace tallyra::params
