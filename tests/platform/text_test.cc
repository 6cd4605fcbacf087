#include "platform/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tallyra::platform {
namespace {

struct Utf8Case {
  std::string input;
  std::u16string expected;
};

class Utf8ToUtf16Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Test, DecodesAndReplacesEachIllFormedPartOnce) {
  EXPECT_EQ(utf8_to_utf16(GetParam().input), GetParam().expected);
  // Written over a buffer that held a longer value, nothing of that value is left.
  std::u16string reused = u"an earlier value, longer than any of the cases \u00E9\U0001F600";
  assign_utf8_as_utf16(reused, GetParam().input);
  EXPECT_EQ(reused, GetParam().expected);
}

// Each maximal ill-formed part becomes one U+FFFD; a byte that cannot begin or continue the
// sequence starts a new part.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Test,
    testing::Values(Utf8Case{"", u""}, Utf8Case{"plain", u"plain"},
                    Utf8Case{"caf\xC3\xA9", u"caf\u00E9"}, Utf8Case{"\xE2\x82\xAC", u"\u20AC"},
                    Utf8Case{"\xF0\x9F\x98\x80", u"\U0001F600"},
                    Utf8Case{"\x80", u"\uFFFD"},                      // lone continuation byte
                    Utf8Case{"a\xFFz", u"a\uFFFDz"},                  // never a UTF-8 byte
                    Utf8Case{"\xC0\x80", u"\uFFFD\uFFFD"},            // overlong NUL
                    Utf8Case{"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},  // overlong "/"
                    Utf8Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
                    Utf8Case{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
                    Utf8Case{"\xE2\x82z", u"\uFFFDz"},      // cut short by an ASCII byte
                    Utf8Case{"x\xF0\x9F\x98", u"x\uFFFD"},  // cut short by the end
                    Utf8Case{"\xF5\x80", u"\uFFFD\uFFFD"}));

struct Utf16Case {
  std::u16string input;
  std::string expected;
};

class Utf16ToUtf8Test : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Test, EncodesAndReplacesLoneSurrogates) {
  EXPECT_EQ(utf16_to_utf8(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf16ToUtf8Test,
    testing::Values(Utf16Case{u"", ""}, Utf16Case{u"plain\u007F", "plain\x7F"},
                    Utf16Case{u"caf\u00E9", "caf\xC3\xA9"}, Utf16Case{u"\u0080", "\xC2\x80"},
                    Utf16Case{u"\u20AC", "\xE2\x82\xAC"},
                    Utf16Case{u"\U0001F600", "\xF0\x9F\x98\x80"},
                    Utf16Case{u"\xD800", "\xEF\xBF\xBD"},                    // lone high
                    Utf16Case{u"a\xDC00z", "a\xEF\xBF\xBDz"},                // lone low
                    Utf16Case{u"a\xD83D", "a\xEF\xBF\xBD"},                  // high at the end
                    Utf16Case{u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed pair
                    Utf16Case{u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"}));

TEST(AppendUtf16AsUtf8Test, AppendsToWhatIsThere) {
  std::string out = "x\xC3\xA9";
  append_utf16_as_utf8(out, u"ab");
  append_utf16_as_utf8(out, u"");
  append_utf16_as_utf8(out,
                       u"c\u20AC\xD800"
                       u"!");
  EXPECT_EQ(out,
            "x\xC3\xA9"
            "abc\xE2\x82\xAC\xEF\xBF\xBD!");
}

TEST(ValidUtf8Test, KeepsValidTextAndReplacesIllFormedParts) {
  EXPECT_EQ(valid_utf8("caf\xC3\xA9 \xEF\xBF\xBD"), "caf\xC3\xA9 \xEF\xBF\xBD");
  EXPECT_EQ(valid_utf8("a\xFFz"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(valid_utf8("\xF0\x9F\x98"), "\xEF\xBF\xBD");
  EXPECT_EQ(valid_utf8("\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextRoundTripTest, EveryScalarValueSurvivesBothWays) {
  std::u16string all;
  for (char32_t code = 1; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    if (code < 0x10000) {
      all.push_back(static_cast<char16_t>(code));
    } else {
      all.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
  }
  const std::string utf8 = utf16_to_utf8(all);
  EXPECT_EQ(valid_utf8(utf8), utf8);
  EXPECT_EQ(utf8_to_utf16(utf8), all);
}

// Texts of ASCII runs of every length around the ones copied in blocks, mixed with other
// characters at every position: each is converted as the concatenation of its pieces, which are
// whole characters (or a byte / unit that is always replaced on its own).
TEST(TextRoundTripTest, MixedTextsConvertPieceByPiece) {
  struct Piece {
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Piece> pieces = {
      {"a", u"a"},
      {"\x7F", u"\x7F"},
      {"\"", u"\""},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  const std::string bad_byte = "\xFF";        // never UTF-8: one replacement
  const std::u16string lone_low = u"\xDC00";  // never paired: one replacement
  std::mt19937 random(20261215);
  for (int i = 0; i < 5000; ++i) {
    std::string utf8;
    std::u16string utf16;
    std::string utf8_expected;
    std::u16string utf16_expected;
    const int count = static_cast<int>(random() % 6);
    for (int p = 0; p < count; ++p) {
      const std::size_t run = random() % 20;  // ASCII around the block sizes
      for (std::size_t k = 0; k < run; ++k) {
        const char c = static_cast<char>('0' + (k + static_cast<std::size_t>(p)) % 70);
        utf8 += c;
        utf16 += static_cast<char16_t>(c);
        utf8_expected += c;
        utf16_expected += static_cast<char16_t>(c);
      }
      switch (random() % 4) {
        case 0: {
          const Piece& piece = pieces[random() % pieces.size()];
          utf8 += piece.utf8;
          utf16 += piece.utf16;
          utf8_expected += piece.utf8;
          utf16_expected += piece.utf16;
          break;
        }
        case 1:
          utf8 += bad_byte;
          utf16 += lone_low;
          utf8_expected += "\xEF\xBF\xBD";
          utf16_expected += u"\uFFFD";
          break;
        default:
          break;
      }
    }
    ASSERT_EQ(utf8_to_utf16(utf8), utf16_expected) << utf8;
    ASSERT_EQ(utf16_to_utf8(utf16), utf8_expected) << utf8;
    std::string appended = "kept";
    append_utf16_as_utf8(appended, utf16);
    ASSERT_EQ(appended, "kept" + utf8_expected) << utf8;
  }
}

}  // namespace
}  // namespace tallyra::platform
