/*
 * Tests lex_sql by writing each token as a one-letter kind and its text, then comparing whole
 * token lists. The cases check that literals and quoted names hide comment markers, and that
 * comments hide quotes. They also cover q'...' quoting, how names, numbers and punctuation are
 * split, and the odd blanks kept as tokens. The last test checks the exact error message for each
 * input that cannot be read.
 */
#include "guard/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyra::guard {
namespace {

// The tokens as "kind:text" for compact comparison.
std::vector<std::string> describe(std::string_view sql) {
  // EXPECT_FALSE does not stop the test, so after an error the tokens that came back are still
  // listed and the failure shows both.
  const LexResult r = lex_sql(sql);
  EXPECT_FALSE(r.error) << sql << ": " << r.error.value_or("");
  std::vector<std::string> out;
  for (const Token& t : r.tokens) {
    const char* kind = "";
    // The switch has no default, so a kind without a case is written as ":text" with an empty kind
    // letter.
    switch (t.kind) {
      case TokenKind::kWord:
        kind = "W";
        break;
      case TokenKind::kQuotedName:
        kind = "Q";
        break;
      case TokenKind::kString:
        kind = "S";
        break;
      case TokenKind::kNumber:
        kind = "N";
        break;
      case TokenKind::kPunct:
        kind = "P";
        break;
      case TokenKind::kComment:
        kind = "C";
        break;
      case TokenKind::kOddBlank:
        kind = "B";
        break;
    }
    out.push_back(std::string(kind) + ":" + std::string(t.text));
  }
  return out;
}

using V = std::vector<std::string>;

TEST(LexerTest, LiteralsQuotedNamesAndComments) {
  // A doubled quote inside a literal stands for one quote, so 'it''s' stays one token instead of
  // ending after it.
  EXPECT_EQ(describe("'it''s' x"), (V{"S:'it''s'", "W:x"}));
  EXPECT_EQ(describe("\"a'b\"\"c\" x"), (V{"Q:\"a'b\"\"c\"", "W:x"}));
  EXPECT_EQ(describe("'a--b' '/*'"), (V{"S:'a--b'", "S:'/*'"}));
  EXPECT_EQ(describe("\"--\" \"/*\""), (V{"Q:\"--\"", "Q:\"/*\""}));
  EXPECT_EQ(describe("a -- c ' \" /*\nb"), (V{"W:a", "C:-- c ' \" /*", "W:b"}));
  EXPECT_EQ(describe("a -- c\rb"), (V{"W:a", "C:-- c", "W:b"}));  // CR ends it, as in Firebird
  EXPECT_EQ(describe("a /* ' -- \" */ b"), (V{"W:a", "C:/* ' -- \" */", "W:b"}));
  // Block comments do not nest: the first */ closes.
  EXPECT_EQ(describe("/* /* */ x */"), (V{"C:/* /* */", "W:x", "P:*", "P:/"}));
}

TEST(LexerTest, AlternativeQuoting) {
  EXPECT_EQ(describe("q'{it's}' x"), (V{"S:q'{it's}'", "W:x"}));
  // An opening ( is closed only by ) followed by a quote, so the lone ) after a is data.
  EXPECT_EQ(describe("Q'(a)b)' x"), (V{"S:Q'(a)b)'", "W:x"}));  // closes at the first )'
  // Bracket openers pair with their closers, and any other delimiter, a space included, closes
  // with itself.
  EXPECT_EQ(describe("q'[a]' q'<b>' q'!c!' q' d '"),
            (V{"S:q'[a]'", "S:q'<b>'", "S:q'!c!'", "S:q' d '"}));
  EXPECT_EQ(describe("q'{--}' q'{/*}'"), (V{"S:q'{--}'", "S:q'{/*}'"}));
  // A name ending in q is a name, and the quote after it starts a plain literal.
  EXPECT_EQ(describe("aq'x'"), (V{"W:aq", "S:'x'"}));
  // q starts alternative quoting only when a quote follows it directly.
  EXPECT_EQ(describe("qty"), (V{"W:qty"}));
}

TEST(LexerTest, NamesNumbersAndPunctuation) {
  // Once a word has started, $ and digits continue it, while _UTF8 ends at the quote and its
  // literal becomes its own token.
  EXPECT_EQ(describe("RDB$DATABASE X$1 _UTF8'x'"),
            (V{"W:RDB$DATABASE", "W:X$1", "W:_UTF8", "S:'x'"}));
  // A number stops at the first character that cannot continue it: 1FROM gives 1 and FROM, and
  // 0x1Fg gives 0x1F and g. A leading dot is allowed in .5, and 1e without exponent digits gives 1
  // and the word e.
  EXPECT_EQ(describe("1FROM 0x1Fg 1.5e-3x .5 1e"),
            (V{"N:1", "W:FROM", "N:0x1F", "W:g", "N:1.5e-3", "W:x", "N:.5", "N:1", "W:e"}));
  // A $ that starts a token is punctuation, and || comes out as two one-character tokens.
  EXPECT_EQ(describe("$x a.b(c)||d;"), (V{"P:$", "W:x", "W:a", "P:.", "W:b", "P:(", "W:c", "P:)",
                                          "P:|", "P:|", "W:d", "P:;"}));
  // Ordinary spaces give no token, but these blanks are kept as their own kind and still separate
  // words.
  EXPECT_EQ(describe("a\vb\xC2\xA0"
                     "c"),
            (V{"W:a", "B:\v", "W:b", "B:\xC2\xA0", "W:c"}));
}

TEST(LexerTest, RefusesWhatFirebirdCannotRead) {
  // One message covers an unterminated literal, quoted name, block comment or q'...' string.
  // Outside those, a valid character is reported by its code point and a byte that is not valid
  // UTF-8 is reported as a byte.
  const struct {
    std::string sql, error;
  } cases[] = {
      {"SELECT 'abc", "The SQL has an unterminated string, quoted name or comment."},
      {"SELECT \"abc", "The SQL has an unterminated string, quoted name or comment."},
      {"SELECT 1 /* abc", "The SQL has an unterminated string, quoted name or comment."},
      {"SELECT q'{abc}", "The SQL has an unterminated string, quoted name or comment."},
      {"SELECT q'", "The SQL has an unterminated string, quoted name or comment."},
      {"SELECT q''x''", "The SQL has a q'...' string whose delimiter is not allowed."},
      {"SELECT q'\xC3\xA9x\xC3\xA9'",
       "The SQL has a q'...' string whose delimiter is not allowed."},
      {"SELECT \xC3\xA9",
       "Character U+00E9 is not allowed outside string literals, quoted names and comments."},
      {"SELECT \x01",
       "Character U+0001 is not allowed outside string literals, quoted names and comments."},
      {"SELECT \x7F",
       "Character U+007F is not allowed outside string literals, quoted names and comments."},
      {std::string("SELECT \0", 8),
       "Character U+0000 is not allowed outside string literals, quoted names and comments."},
      {"SELECT \xFF",
       "Character byte 0xFF is not allowed outside string literals, quoted names and comments."},
      {"SELECT \xE2\x80\x8B",  // zero-width space is not white space
       "Character U+200B is not allowed outside string literals, quoted names and comments."},
  };
  // value_or("(none)") makes a missing error show up as a readable mismatch.
  for (const auto& c : cases) EXPECT_EQ(lex_sql(c.sql).error.value_or("(none)"), c.error) << c.sql;
  // Inside literals, quoted names and comments every byte is data.
  EXPECT_FALSE(lex_sql("'\xC3\xA9\x01\xFF' \"\xC3\xA9\" -- \xFF\n/* \x01 */").error);
}

}  // namespace
}  // namespace tallyra::guard
