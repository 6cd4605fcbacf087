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

// Adds an amount to the posting of `code` on the same side, or appends a new posting: one
// ledger line per account and side, in the order of first appearance.
template <typename Postings>
void add_to(Postings& postings, const std::string& code, std::int64_t dr, std::int64_t cr,
            const std::string& description) {
  for (auto& posting : postings) {
    if (posting.code == code && ((dr != 0 && posting.dr != 0) || (cr != 0 && posting.cr != 0))) {
      posting.dr += dr;
      posting.cr += cr;
      return;
    }
  }
  postings.push_back({code, dr, cr, description});
}

}  // namespace tallyra::sim::books_detail
