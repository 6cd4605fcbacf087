/*
 * Tests the name helpers. A bare word is upper-cased and a quoted name keeps its case, loses its
 * doubled quotes and drops trailing but not leading blanks. find_word matches only where no name
 * character touches either side, and find_system_table picks out monitoring and security table
 * names.
 */
#include "guard/names.h"

#include <gtest/gtest.h>

namespace tallyra::guard {
namespace {

// at(0) throws if the lexer returned no tokens, rather than reading past the end.
Token first_token(std::string_view sql) { return lex_sql(sql).tokens.at(0); }

TEST(NamesTest, FirebirdNameOfWordsAndQuotedNames) {
  EXPECT_EQ(firebird_name(first_token("sy_User")), "SY_USER");
  EXPECT_EQ(firebird_name(first_token("\"sy_User\"")), "sy_User");
  EXPECT_EQ(firebird_name(first_token("\"a\"\"b\"")), "a\"b");
  EXPECT_EQ(firebird_name(first_token("\"SY_USER  \"")), "SY_USER");  // trailing blanks ignored
  EXPECT_EQ(firebird_name(first_token("\"  SY_USER\"")), "  SY_USER");
}

// Letters, digits and underscores continue a name, so they block a match. $, a dot, a space or a
// following multi-byte character each end a name, and a blocked first match does not stop the
// search for a later one.
TEST(NamesTest, FindWordNeedsABoundaryOnBothSides) {
  const struct {
    const char* text;
    const char* word;
    bool found;
  } cases[] = {
      {"DELETE", "DELETE", true},           {"X$DELETE", "DELETE", true},
      {"MY DELETE COL", "DELETE", true},    {"UPDATED", "UPDATE", false},
      {"LASTUPDATE", "UPDATE", false},      {"RDB$DELETE_RULE", "DELETE", false},
      {"SY_USER_RIGHT", "SY_USER", false},  {"SY_USER\xC3\xA9", "SY_USER", true},
      {"SY_USER2", "SY_USER", false},       {"A.SY_USER", "SY_USER", true},
      {"SY_USERSY_USER", "SY_USER", false}, {"XSY_USER SY_USER", "SY_USER", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_word(c.text, c.word) != std::string::npos, c.found) << c.text << " " << c.word;
  }
}

// A table name needs a letter after the prefix's $ and must not be glued to a preceding letter. A
// trailing digit is left out of the result, and RDB$ names are not reported.
TEST(NamesTest, FindSystemTable) {
  EXPECT_EQ(find_system_table("MON$ATTACHMENTS").value_or("-"), "MON$ATTACHMENTS");
  EXPECT_EQ(find_system_table("A$SEC$USERS").value_or("-"), "SEC$USERS");
  EXPECT_EQ(find_system_table("MON$TABLE2").value_or("-"), "MON$TABLE");
  EXPECT_EQ(find_system_table("XMON$A").value_or("-"), "-");
  EXPECT_EQ(find_system_table("MON$").value_or("-"), "-");
  EXPECT_EQ(find_system_table("MON$1").value_or("-"), "-");
  EXPECT_EQ(find_system_table("RDB$RELATIONS").value_or("-"), "-");
}

}  // namespace
}  // namespace tallyra::guard
