#include "log/log_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyra {
namespace {

TEST(LogEscapeTest, ControlsAndBrokenBytesAreEscapedExactly) {
  struct Case {
    std::string message;
    std::string escaped;
  };
  const Case cases[] = {
      {"plain text, \"quotes\" and a path C:\\Users\\x",
       "plain text, \"quotes\" and a path C:\\Users\\x"},
      {"", ""},
      // The forged line of a hostile SQL text, and Windows line ends.
      {"bad\n2026-01-01 00:00:00 INFO forged", "bad\\n2026-01-01 00:00:00 INFO forged"},
      {"one\r\ntwo\rthree\t4", "one\\r\\ntwo\\rthree\\t4"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x01\x1b[31mred\x1b[0m\x1f\x7f", "\\x01\\x1b[31mred\\x1b[0m\\x1f\\x7f"},
      // A literal backslash-n stays as it is: the escaping is for reading, not for reversing.
      {"\\n", "\\n"},
      // C1 controls (the one-character CSI among them) and the Unicode line separators.
      {"a\xC2\x85"
       "b\xC2\x9B"
       "c\xC2\x80\xC2\x9F",
       "a\\u0085b\\u009bc\\u0080\\u009f"},
      {"x\xE2\x80\xA8y\xE2\x80\xA9z", "x\\u2028y\\u2029z"},
      // Valid text outside those ranges is kept: U+00A0, U+00E9, U+2027, U+202A, U+10FFFF.
      {"\xC2\xA0\xC3\xA9\xE2\x80\xA7\xE2\x80\xAA\xF4\x8F\xBF\xBF",
       "\xC2\xA0\xC3\xA9\xE2\x80\xA7\xE2\x80\xAA\xF4\x8F\xBF\xBF"},
      // Bytes that are not valid UTF-8, each on its own: a stray continuation, a truncated
      // sequence (also at the very end), an overlong form, a surrogate, above U+10FFFF.
      {"a\x80z", "a\\x80z"},
      {"\xE2\x80z\xC3", "\\xe2\\x80z\\xc3"},
      {"\xC0\xAF", "\\xc0\\xaf"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xFF", "\\xff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escape_log_text(c.message), c.escaped) << c.message;
  }
}

TEST(LogEscapeTest, EveryByteValueLeavesNoControlCharacter) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const std::string escaped = escape_log_text(all);
  for (char c : escaped) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && byte < 0x80) << static_cast<int>(byte);
  }
}

}  // namespace
}  // namespace tallyra
