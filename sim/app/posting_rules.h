// Which ledger lines a document posts: one pure rule per kind of document, shared by every save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/app/biz_types.h"

namespace tallyra::sim {

struct LedgerLine {
  std::string code;
  std::int64_t dr = 0;  // cents
  std::int64_t cr = 0;
  std::string description;
};

struct PostingLineInput {
  std::string account;  // ACCOUNT, or CODE of journal and cash lines
  std::string description;
  std::int64_t amount = 0;  // cents, before tax
  std::int64_t tax = 0;
  std::string tax_account;  // where the tax goes; "" when there is no tax
  std::int64_t dr = 0;      // journal lines
  std::int64_t cr = 0;
};

struct PostingInput {
  Posting kind = Posting::kNone;
  PartySide side = PartySide::kNone;
  std::string party;       // the party's code, which is also its ledger account
  std::string party_name;  // COMPANYNAME
  std::string description;
  std::string method;      // PAYMENTMETHOD: the bank or cash account
  std::int64_t total = 0;  // DOCAMT
  std::vector<PostingLineInput> lines;
};

// The ledger lines, one per account and side in the order of first appearance; debits equal
// credits whenever the lines add up to the total.
std::vector<LedgerLine> postings_of(const PostingInput& input);

inline constexpr char kDefaultTaxAccount[] = "420-000";
inline constexpr char kDebtorsControl[] = "300-000";
inline constexpr char kCreditorsControl[] = "400-000";

}  // namespace tallyra::sim
