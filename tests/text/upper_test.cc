#include <gtest/gtest.h>

#include "text/unicode.h"

namespace tallyra::text {
namespace {

TEST(ToUpperTest, FullUnicodeUpperCasing) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"o'brien 42_%", "O'BRIEN 42_%"},
      {"stra\u00DFe", "STRASSE"},        // sharp s becomes two letters
      {"\uFB01le", "FILE"},              // ligature fi
      {"\u0149", "\u02BCN"},             // n preceded by apostrophe
      {"\u0390", "\u0399\u0308\u0301"},  // one letter becomes three
      {"\u1FB3", "\u0391\u0399"},        // alpha with ypogegrammeni
      {"\u017Fl_iv", "SL_IV"},           // long s
      {"\u00E9t\u00E9 \u00FF", "\u00C9T\u00C9 \u0178"},
      {"\u01C6", "\u01C4"},              // dz with caron: the upper form, not the title form
      {"\u03C3\u03C2", "\u03A3\u03A3"},  // final sigma
      {"\u0131i", "II"},                 // no Turkish rule: dotless i and i both give I
      {"\u0434\u043E\u043C", "\u0414\u041E\u041C"},
      {"\u65E5\u672C", "\u65E5\u672C"},  // no case
      {"\U00010428", "\U00010400"},      // a four-byte letter (Deseret)
      {"\u24D0", "\u24B6"},              // circled a
  };
  for (const auto& c : cases) EXPECT_EQ(to_upper(c.in), c.out) << c.in;
}

TEST(ToUpperTest, KeepsInvalidBytes) {
  EXPECT_EQ(to_upper("a\xFF"
                     "b"),
            "A\xFF"
            "B");
  EXPECT_EQ(to_upper("x\xC3"), "X\xC3");                  // truncated sequence
  EXPECT_EQ(to_upper("\xED\xA0\x80z"), "\xED\xA0\x80Z");  // surrogate
}

}  // namespace
}  // namespace tallyra::text
