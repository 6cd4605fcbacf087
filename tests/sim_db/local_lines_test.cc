// Ledger lines in the company's currency at a document's rate: each line rounded to the cent, and
// the cent that rounding leaves over on the largest line of the short side.
#include <gtest/gtest.h>

#include "sim/db/posting_rules.h"

namespace tallyra::sim {
namespace {

std::string text_of(const std::vector<LedgerLine>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += (text.empty() ? "" : " ") + line.code + ":" + std::to_string(line.dr) + ":" +
            std::to_string(line.cr);
  }
  return text;
}

TEST(LocalLinesTest, EachLineAtTheRateAndBalanced) {
  constexpr std::int64_t kUsd = 443750000;  // 4.4375
  struct Case {
    std::vector<LedgerLine> lines;
    std::int64_t rate;
    const char* local;
  };
  const Case cases[] = {
      // The company's own currency: unchanged.
      {{{"300-A0001", 12345, 0, ""}, {"500-000", 0, 12345, ""}},
       100000000,
       "300-A0001:12345:0 500-000:0:12345"},
      // 1,000.00 US dollars.
      {{{"300-W0001", 100000, 0, ""}, {"500-000", 0, 100000, ""}},
       kUsd,
       "300-W0001:443750:0 500-000:0:443750"},
      // 0.02 is 0.09 (0.08875), each 0.01 is 0.04 (0.044375): the larger credit, the first of
      // equals, takes the cent.
      {{{"300-W0001", 2, 0, ""}, {"500-000", 0, 1, ""}, {"501-000", 0, 1, ""}},
       kUsd,
       "300-W0001:9:0 500-000:0:5 501-000:0:4"},
      // 0.40 is 1.78 (1.775, the half away from zero), 0.10 is 0.44 and 0.30 is 1.33: the debits
      // are short, and the larger one takes the cent.
      {{{"600-000", 10, 0, ""}, {"600-001", 30, 0, ""}, {"400-S0001", 0, 40, ""}},
       kUsd,
       "600-000:44:0 600-001:134:0 400-S0001:0:178"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    auto local = local_lines(c.lines, c.rate);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(text_of(*local), c.local);
  }
}

TEST(LocalLinesTest, AmountsAtARate) {
  EXPECT_EQ(local_amount(100000, 443750000), 443750);
  EXPECT_EQ(local_amount(1, 450000000), 5);    // 0.045 rounds up
  EXPECT_EQ(local_amount(-1, 450000000), -5);  // and down, away from zero
  EXPECT_EQ(local_amount(1, 440000000), 4);
  // Large amounts do not overflow: 90 billion at 4.4375.
  EXPECT_EQ(local_amount(9000000000000, 443750000), 39937500000000);
  // A home amount past 64 bits is held at their end, never wrapped around: 999,999,999.00 at a
  // rate of a billion.
  EXPECT_EQ(local_amount(99999999900, 100000000000000000), INT64_MAX);
  EXPECT_EQ(local_amount(-99999999900, 100000000000000000), INT64_MIN);
}

}  // namespace
}  // namespace tallyra::sim
