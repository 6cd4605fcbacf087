// The catalogue of the application's built-in reports that the report tools can run: each
// report's key, the application's report object, what it shows, and the values this catalogue
// gives to its text and boolean parameters.
#pragma once

#include <span>
#include <string_view>
#include <utility>

namespace tallyra {

struct BuiltinReport {
  std::string_view key;            // lower case with underscores; how the caller picks the report
  std::string_view report_object;  // the name under which RptObjects finds it
  std::string_view description;
  std::span<const std::pair<std::string_view, std::string_view>> text_params;
  std::span<const std::string_view> bool_params;  // set true
};

// The ten reports, in the order list_builtin_reports shows them.
extern const std::span<const BuiltinReport> BUILTIN_REPORTS;

// The entry whose key equals `text` trimmed of white space and lower-cased, or null.
const BuiltinReport* find_builtin_report(std::string_view text);

}  // namespace tallyra
