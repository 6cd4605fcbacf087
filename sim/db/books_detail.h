// What the files of Books share: the accounts that postings name and small row helpers.
#pragma once

#include <string>
#include <vector>

#include "sim/db/params.h"

namespace tallyra::sim::books_detail {

inline constexpr const char* kNoProject = "----";
inline constexpr const char* kTaxAccount = "420-000";
inline constexpr const char* kSalesAccount = "500-000";
inline constexpr const char* kServiceAccount = "501-000";
inline constexpr const char* kPurchaseAccount = "600-000";

// Null for an empty text: columns the application leaves empty hold null.
inline Param text_or_null(const std::string& text) { return text.empty() ? Param{} : Param{text}; }

// ADDRESS1 to ADDRESS4 from the lines of an address.
inline Param line_of(const std::vector<std::string>& lines, std::size_t index) {
  return index < lines.size() ? text_or_null(lines[index]) : Param{};
}

inline std::string rate_text(int rate) { return std::to_string(rate) + "%"; }

}  // namespace tallyra::sim::books_detail
