#include "cli/console_text.h"

#include <string>

#include <gtest/gtest.h>

namespace tallyra::cli {
namespace {

constexpr char kBad[] = "\xEF\xBF\xBD";

struct Case {
  std::string text;
  LineBreaks breaks;
  std::string shown;
};

TEST(TerminalSafeTest, ControlCharactersAreReplaced) {
  const std::string b = kBad;
  const Case cases[] = {
      {"Sinar Harapan Trading Sdn. Bhd.", LineBreaks::kReplace, "Sinar Harapan Trading Sdn. Bhd."},
      {"Dragon Mart \xE9\xBE\x99\xE5\x9F\x8E caf\xC3\xA9", LineBreaks::kReplace,
       "Dragon Mart \xE9\xBE\x99\xE5\x9F\x8E caf\xC3\xA9"},
      {"a\tb", LineBreaks::kReplace, "a\tb"},
      {"\x1B[2J\x1B]0;title\x07", LineBreaks::kReplace, b + "[2J" + b + "]0;title" + b},
      {"one\ntwo\r\n", LineBreaks::kReplace, "one" + b + "two" + b + b},
      {"one\ntwo\r\nthree", LineBreaks::kKeep, "one\ntwo\r\nthree"},
      // A lone carriage return would let a text overwrite its own line.
      {"fine\r  [OK] fake", LineBreaks::kKeep, "fine" + b + "  [OK] fake"},
      {std::string("nul\0x", 5), LineBreaks::kKeep, "nul" + b + "x"},
      {"del\x7F", LineBreaks::kKeep, "del" + b},
      // U+009B is a one-character CSI on some terminals; U+00A0 is an ordinary character.
      {"\xC2\x9B"
       "31m \xC2\x80 \xC2\xA0",
       LineBreaks::kKeep, b + "31m " + b + " \xC2\xA0"},
      {"", LineBreaks::kKeep, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_safe(c.text, c.breaks), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace tallyra::cli
