/*
 * Checks expression_depth against a table of SELECT statements and the depth each must get:
 * operator chains, brackets, boolean words, CASE, set operations, joins, and text that is only
 * data.
 */
#include "guard/complexity.h"

#include <gtest/gtest.h>

#include <string>

#include "guard/lexer.h"

namespace tallyra::guard {
namespace {

TEST(ExpressionDepthTest, CountsChainsAndNesting) {
  const struct {
    std::string sql;
    std::size_t depth;
  } cases[] = {
      {"SELECT A FROM T", 0},
      {"SELECT 1 + 2 * 3 FROM T", 2},
      {"SELECT A <= B FROM T", 2},  // each operator character counts
      {"SELECT (1 + 2) * 3 FROM T", 2},
      {"SELECT 1 * (2 + (3 - 4)) FROM T", 5},
      {"SELECT 1 + 1, 2 + 2 + 2 FROM T", 2},  // a comma ends a chain
      {"SELECT A FROM T WHERE A = 1 AND NOT B IS NULL OR C IN (1, 2) OR D LIKE 'x'", 8},
      {"SELECT CASE WHEN A = 1 THEN CASE WHEN B = 2 THEN 1 END END FROM T", 4},
      {"SELECT 1, 2 FROM A UNION SELECT 1, 2 FROM B UNION SELECT 3, 4 FROM C", 2},
      {"SELECT 1 FROM A JOIN B ON 1 = 1 LEFT JOIN C ON 1 = 1", 4},
      {"SELECT ')', '+', \"a+b\" FROM T -- + + +", 0},  // literals, names and comments are data
      {"SELECT 1) + 1 FROM T", 1},                      // an unmatched bracket is left alone
  };
  // Each statement must lex, and only the tokens is_significant keeps reach expression_depth.
  // Going by the table, each bracket also adds a level: in 1 * (2 + (3 - 4)) the *, both brackets,
  // + and - make 5.
  for (const auto& c : cases) {
    LexResult lexed = lex_sql(c.sql);
    ASSERT_FALSE(lexed.error) << c.sql;
    std::vector<Token> tokens;
    for (const Token& t : lexed.tokens) {
      if (is_significant(t)) tokens.push_back(t);
    }
    EXPECT_EQ(expression_depth(tokens), c.depth) << c.sql;
  }
}

}  // namespace
}  // namespace tallyra::guard
