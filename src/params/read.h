// Reading a tool's arguments into its declared parameter type, and the checks that follow it.
#pragma once

#include <cstddef>
#include <utility>

#include "common/json.h"
#include "common/result.h"
#include "params/date_text.h"
#include "params/declare.h"
#include "params/kinds.h"

namespace tallyra::params {

// Reads `arguments` (a JSON object) into T, or gives the reader's message as the error's text,
// e.g. "missing field `sql`" or "invalid type: null, expected a string". The entries are taken in
// the order in which they stand; the first refused entry ends the reading; then missing required
// fields are reported in field order; only then a key that T (or a record nested in it) does not
// have: "unknown field `{}`, expected one of `a`, `b`, …", the first such key in reading order.
// Fields not given keep the value of T{}.
template <typename T>
requires DeclaredRecord<T> Result<T> read(const Json& arguments) {
  T value{};
  Deferred deferred;
  if (Status taken = kinds::read(arguments, value, deferred); !taken) {
    return std::move(taken).error();
  }
  if (!deferred.unknown_field) return std::move(deferred.unknown_field).error();
  return value;
}

// What is wrong with arguments that read, as a message of the tool's own: a period whose
// `date_from` is later than its `date_to` (params/date_text.h), in every type that has both unless
// it is declared `tool_checks_period`.
template <typename T>
requires DeclaredRecord<T> Status check(const T& value) {
  const auto& declared = declaration<T>();
  if (declared.tool_checks_period) return Ok{};
  std::optional<std::size_t> start;
  std::optional<std::size_t> end;
  for (std::size_t i = 0; i < declared.fields.size(); ++i) {
    if (declared.fields[i].name == kPeriodStart) start = i;
    if (declared.fields[i].name == kPeriodEnd) end = i;
  }
  if (!start || !end) return Ok{};
  return period_refusal(declared.access[*start].to_json(value),
                        declared.access[*end].to_json(value));
}

}  // namespace tallyra::params
