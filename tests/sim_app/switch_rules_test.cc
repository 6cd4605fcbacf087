/*
 * Checks the parsers that turn rule text into fail rules and delay rules, and the matcher that
 * decides whether a rule's name picks out a member. Each fail case is parsed and rendered back
 * through describe, so one string comparison covers the member, code, mode, call number and after
 * flag at once. An empty expected string means every entry in the text was dropped.
 */
#include "sim/app/switch_rules.h"

#include <gtest/gtest.h>

namespace tallyra::sim {
namespace {

// Renders each rule as member=CODE:mode@call, adding :after when set and ending with ';'. The code
// is printed as eight upper-case hex digits, so "0x800706ba@2" comes back as "800706BA" with the
// default once mode.
std::string describe(const std::vector<FailRule>& rules) {
  std::string text;
  for (const auto& rule : rules) {
    char hr[16];
    std::snprintf(hr, sizeof hr, "%08X", rule.hr);
    text += rule.member + "=" + hr + (rule.mode == FailMode::kOnce ? ":once@" : ":always@") +
            std::to_string(rule.call) + (rule.after ? ":after;" : ";");
  }
  return text;
}

struct FailCase {
  std::string text;
  std::string rules;
};

TEST(SwitchRulesTest, FailRulesKeepGoodEntriesAndIgnoreBadOnes) {
  // Entries are split on ';' and empty ones are skipped. Blanks around names, codes and keywords
  // are ignored, and mode words match in any case. An entry without a mode or call becomes once at
  // call 1. The after keyword is only accepted as the last one, so ":after:once" and a repeated
  // after drop the entry.
  const FailCase cases[] = {
      {"", ""},
      {"IsLogin=0x80010108:once", "IsLogin=80010108:once@1;"},
      {"Version=0x80004005:always", "Version=80004005:always@1;"},
      {"Next=0x800706BA:once@3", "Next=800706BA:once@3;"},
      {"Next=0x800706ba@2", "Next=800706BA:once@2;"},
      {"Value=0x80020009:always@4", "Value=80020009:always@4;"},
      {" Dataset.Next = 0x80010105 : ALWAYS @ 2 ; ", "Dataset.Next=80010105:always@2;"},
      {"A=0x80004005;;B=0x8001010E", "A=80004005:once@1;B=8001010E:once@1;"},
      // "after": the member runs, then the failure is reported.
      {"Save=0x80010108:after", "Save=80010108:once@1:after;"},
      {"Save=0x80010108:always:after@2", "Save=80010108:always@2:after;"},
      {"Save=0x80010108 : once : AFTER", "Save=80010108:once@1:after;"},
      {"Save=0x80010108:after:once", ""},
      {"Save=0x80010108:after:after", ""},
      // Bad entries are dropped one by one.
      {"IsLogin=0x80010108:sometimes;Next=0x80004005", "Next=80004005:once@1;"},
      {"IsLogin=80010108;Next=0x80004005", "Next=80004005:once@1;"},
      {"IsLogin=0x00000001", ""},   // not a failure code
      {"IsLogin=0x123456789", ""},  // more than 32 bits
      {"IsLogin=0x8001010G", ""},
      {"IsLogin=0x80010108@0", ""},
      {"IsLogin=0x80010108@-1", ""},
      {"IsLogin=0x80010108@x", ""},
      {"IsLogin", ""},
      {"=0x80010108", ""},
      {"Is Login=0x80010108", ""},
      {"1Next=0x80010108", ""},
      {"A.B.C=0x80010108", ""},
      {"Next=0x80010108:once:always", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(parse_fail_rules(c.text)), c.rules) << c.text;
  }
}

TEST(SwitchRulesTest, DelayRules) {
  // Delays are whole milliseconds from 0 up to and including 600000. Zero is kept, while the text,
  // the negative value and 600001 are each dropped on their own, and kept rules stay in input
  // order.
  const auto rules = parse_delay_rules(
      "Next=25; Value = 0 ;IsLogin=abc;Version=-5;Eof=600001;"
      "Fields.Count=600000");
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].member, "Next");
  EXPECT_EQ(rules[0].milliseconds, 25u);
  EXPECT_EQ(rules[1].member, "Value");
  EXPECT_EQ(rules[1].milliseconds, 0u);
  EXPECT_EQ(rules[2].member, "Fields.Count");
  EXPECT_EQ(rules[2].milliseconds, 600000u);
}

TEST(SwitchRulesTest, RuleNamesMatchMembersAndQualifiedMembers) {
  // A rule names the member either alone or as object.member, compared without regard to case. A
  // different object, a prefix of the member, or the object name alone match nothing.
  EXPECT_TRUE(rule_names("Next", "Dataset", "Next"));
  EXPECT_TRUE(rule_names("next", "Dataset", "Next"));
  EXPECT_TRUE(rule_names("dataset.NEXT", "Dataset", "Next"));
  EXPECT_FALSE(rule_names("Fields.Next", "Dataset", "Next"));
  EXPECT_FALSE(rule_names("Nex", "Dataset", "Next"));
  EXPECT_FALSE(rule_names("Dataset", "Dataset", "Next"));
}

}  // namespace
}  // namespace tallyra::sim
