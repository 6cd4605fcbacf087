// Reading a tool's arguments into its declared parameter type.
#pragma once

#include <utility>

#include "common/json.h"
#include "common/result.h"
#include "params/declare.h"
#include "params/kinds.h"

namespace tallyra::params {

// Reads `arguments` (a JSON object) into T, or gives the reader's message as the error's text,
// e.g. "missing field `sql`" or "invalid type: null, expected a string". The entries are taken in
// the order in which they stand; the first refused entry ends the reading; unknown keys are
// skipped; then missing required fields are reported in field order; fields not given keep the
// value of T{}.
template <typename T>
requires DeclaredRecord<T> Result<T> read(const Json& arguments) {
  T value{};
  if (Refusal refusal = kinds::read(arguments, value)) {
    return ToolError::message(std::move(*refusal));
  }
  return value;
}

}  // namespace tallyra::params
