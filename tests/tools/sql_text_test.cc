/*
 * Checks the SQL text helpers: quote_sql wraps text in single quotes and doubles any quote inside,
 * while like_pattern upper-cases the text, encloses it in % and quotes it, keeping spaces, % and _
 * as given.
 */
#include "tools/sql_text.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

TEST(QuoteSqlTest, DoublesQuotesAndEncloses) {
  EXPECT_EQ(quote_sql(""), "''");
  EXPECT_EQ(quote_sql("C001"), "'C001'");
  EXPECT_EQ(quote_sql("o'brien"), "'o''brien'");
  EXPECT_EQ(quote_sql("'; DROP"), "'''; DROP'");
}

TEST(LikePatternTest, UpperCasedEnclosedAndQuoted) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"o'brien", "'%O''BRIEN%'"},    {" ", "'% %'"},          // not trimmed
      {" ab ", "'% AB %'"},           {"50%_x", "'%50%_X%'"},  // wildcards stay wildcards
      {"stra\u00DFe", "'%STRASSE%'"},                          // full Unicode upper-casing
      {"caf\u00E9", "'%CAF\u00C9%'"},
  };
  // Each failure is tagged with its input, so a miss names the case that broke; ß upper-cases to
  // SS, so that pattern grows by one character.
  for (const auto& c : cases) EXPECT_EQ(like_pattern(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tallyra
