// A table row of the reader tests: which type reads the arguments, and the expected outcome.
#pragma once

#include <string>

#include "common/json.h"
#include "params/read.h"
#include "test_types.h"

namespace tallyra::params_test {

// The reader's message for `arguments`, or "accepted".
template <typename T>
std::string outcome(const std::string& arguments) {
  const Result<T> result = params::read<T>(Json::parse(arguments));
  if (result.ok()) return "accepted";
  // Every refusal of the reader is the caller's input.
  const ToolError& error = result.error();
  return error.kind == ToolError::Kind::kInput ? error.text()
                                               : "not the caller's input: " + error.text();
}

struct Case {
  std::string (*read)(const std::string&);
  std::string arguments;
  std::string expected;
};

}  // namespace tallyra::params_test
