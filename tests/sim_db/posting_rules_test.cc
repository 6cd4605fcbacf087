// The ledger lines each kind of document posts, on one small document per kind.
#include "sim/db/posting_rules.h"

#include <gtest/gtest.h>

namespace tallyra::sim {
namespace {

// Writes each line as code:debit:credit, space-separated and in order, so one string comparison
// checks a whole posting, including the order and merging of its lines.
std::string lines_of(const std::vector<LedgerLine>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += (text.empty() ? "" : " ") + line.code + ":" + std::to_string(line.dr) + ":" +
            std::to_string(line.cr);
  }
  return text;
}

TEST(PostingRulesTest, EachKindPostsBalancedLines) {
  // Two lines on one account (merged where the rule merges) and one taxed line.
  const std::vector<PostingLineInput> goods = {{"500-000", "a", 1000, 0, "", 0, 0},
                                               {"500-000", "b", 500, 0, "", 0, 0},
                                               {"501-000", "c", 200, 16, "420-000", 0, 0}};
  struct Case {
    Posting kind;
    PartySide side;
    std::vector<PostingLineInput> lines;
    std::int64_t total;
    const char* posted;
  };
  // Sale merges the two 500-000 lines (1000 + 500 = 1500) and credits the 16 of tax to 420-000,
  // while purchase folds the tax into its line (200 + 16 = 216 on 501-000). Voucher and receipt
  // keep every line apart. Journal keeps its two 800-000 lines apart and drops the all-zero
  // 310-001 line. Contra uses 400-000 for a customer and 300-000 for a supplier, and kNone posts
  // nothing.
  const Case cases[] = {
      {Posting::kNone, PartySide::kCustomer, goods, 1716, ""},
      {Posting::kSale, PartySide::kCustomer, goods, 1716,
       "C1:1716:0 500-000:0:1500 501-000:0:200 420-000:0:16"},
      {Posting::kSaleReturn, PartySide::kCustomer, goods, 1716,
       "500-000:1500:0 501-000:200:0 420-000:16:0 C1:0:1716"},
      {Posting::kCashSale, PartySide::kCustomer, goods, 1716,
       "310-000:1716:0 500-000:0:1500 501-000:0:200 420-000:0:16"},
      {Posting::kPurchase, PartySide::kSupplier, goods, 1716,
       "500-000:1500:0 501-000:216:0 C1:0:1716"},
      {Posting::kPurchaseReturn, PartySide::kSupplier, goods, 1716,
       "C1:1716:0 500-000:0:1500 501-000:0:216"},
      {Posting::kCashPurchase, PartySide::kSupplier, goods, 1716,
       "500-000:1500:0 501-000:216:0 310-000:0:1716"},
      {Posting::kMoneyIn, PartySide::kCustomer, {}, 900, "310-000:900:0 C1:0:900"},
      {Posting::kMoneyOut, PartySide::kSupplier, {}, 900, "C1:900:0 310-000:0:900"},
      {Posting::kContra, PartySide::kCustomer, {}, 300, "400-000:300:0 C1:0:300"},
      {Posting::kContra, PartySide::kSupplier, {}, 300, "C1:300:0 300-000:0:300"},
      {Posting::kJournal,
       PartySide::kNone,
       {{"800-000", "", 0, 0, "", 70, 0},
        {"800-000", "", 0, 0, "", 30, 0},
        {"310-000", "", 0, 0, "", 0, 100},
        {"310-001", "", 0, 0, "", 0, 0}},
       100,
       "800-000:70:0 800-000:30:0 310-000:0:100"},
      {Posting::kVoucher, PartySide::kNone, goods, 1716,
       "500-000:1000:0 500-000:500:0 501-000:200:0 420-000:16:0 310-000:0:1716"},
      {Posting::kReceipt, PartySide::kNone, goods, 1716,
       "310-000:1716:0 500-000:0:1000 500-000:0:500 501-000:0:200 420-000:0:16"},
  };
  for (const Case& c : cases) {
    // The party code "C1" and the account "310-000" given here are the codes that show up as the
    // party and cash lines of the expected postings.
    PostingInput input{c.kind, c.side, "C1", "Customer One", "Doc", "310-000", c.total, c.lines};
    const auto lines = postings_of(input);
    EXPECT_EQ(lines_of(lines), c.posted) << static_cast<int>(c.kind);
    // Every kind must post equal debits and credits; kNone passes with 0 on both sides.
    std::int64_t dr = 0;
    std::int64_t cr = 0;
    for (const auto& line : lines) {
      dr += line.dr;
      cr += line.cr;
    }
    EXPECT_EQ(dr, cr) << static_cast<int>(c.kind);
  }
}

TEST(PostingRulesTest, TaxRoundsHalvesAwayFromZero) {
  // The rate is in hundredths of a percent: 8900 × 1000 / 10000 = 890, and 12345 × 800 / 10000 =
  // 987.6, which rounds to 988.
  EXPECT_EQ(tax_on(8900, 1000), 890);
  EXPECT_EQ(tax_on(5, 1000), 1);       // 0.5 sen
  EXPECT_EQ(tax_on(4, 1000), 0);       // 0.4 sen
  EXPECT_EQ(tax_on(-5, 1000), -1);     // credit lines round the same way
  EXPECT_EQ(tax_on(12345, 800), 988);  // 987.6
  EXPECT_EQ(tax_on(0, 800), 0);
}

}  // namespace
}  // namespace tallyra::sim
