// What the files of Books share: the accounts that postings name and small row helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/db/company_masters.h"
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

// An amount in a party's currency in the company's, at the party's rate in ten-thousandths; halves
// away from zero.
inline Cents to_local(Cents amount, std::int64_t rate) {
  const std::int64_t scaled = amount * rate;
  return (scaled >= 0 ? scaled + 5000 : scaled - 5000) / 10000;
}

// CURRENCYRATE: four places of the eight the column holds.
inline Param rate_param(std::int64_t rate) { return Decimal{rate, 4}; }

// CURRENCYRATE of a party's document: 1 in the company's currency.
inline Param rate_of(const PartyDef& party) {
  return party.rate == 10000 ? Param{std::int64_t{1}} : rate_param(party.rate);
}

// The party's currency code: its own, or the company's.
inline std::string currency_of(const PartyDef& party, const CompanyMasters& masters) {
  return party.currency.empty() ? masters.currency : party.currency;
}

inline std::string rate_text(int rate) { return std::to_string(rate) + "%"; }

}  // namespace tallyra::sim::books_detail
