#include "text/json_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace tallyra::text {
namespace {

// What the library's compact dump gives, and that text again as the contents of a JSON string
// (a dump of the text, without its quotes): the two shapes the writer must match byte for byte.
std::string library_dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::strict);
}
std::string library_nested(const Json& json) {
  const std::string outer = library_dump(Json(library_dump(json)));
  return outer.substr(1, outer.size() - 2);
}

std::string written(const Json& json, bool in_string) {
  std::string out = "prefix";
  JsonTextWriter writer(out, in_string);
  writer.value(json);
  EXPECT_FALSE(writer.failure()) << *writer.failure();
  writer.finish();
  return out.substr(6);
}

void expect_same(const Json& json) {
  EXPECT_EQ(written(json, false), library_dump(json)) << library_dump(json);
  EXPECT_EQ(written(json, true), library_nested(json)) << library_dump(json);
}

TEST(JsonTextWriterTest, MatchesTheLibrarysDumpPlainAndInsideAString) {
  std::string controls;
  for (char c = 0; c < 0x20; ++c) controls.push_back(c);
  const Json cases[] = {
      nullptr,
      true,
      false,
      0,
      -1,
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::uint64_t>::max(),
      0.1,
      -0.0,
      123.45,
      1e20,
      1e-7,
      9e15,
      5e-324,
      1.7976931348623157e308,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      "",
      "plain text",
      "quote \" and backslash \\ and slash /",
      controls,
      "\x7f del, \xC2\x85 next line, \xE2\x80\xA8 line separator",
      "Stra\xC3\x9F"
      "e \xF0\x9F\x98\x80",
      "\\\"\\n",  // escapes as literal characters
      Json::array(),
      Json::object(),
      Json::parse(R"([1,"a\"b",[null,{"k\n":2.5}],{}])"),
      Json::parse(R"({"A\\B":{"x":[true,false]},"":"empty key"})"),
  };
  for (const Json& json : cases) expect_same(json);
}

// Floating-point digits come from the library's own shortest form: a sweep of arbitrary bit
// patterns (every finite double is a possible field value).
TEST(JsonTextWriterTest, FloatsMatchTheLibraryOverArbitraryBitPatterns) {
  std::mt19937_64 bits(20261214);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::bit_cast<double>(bits());
    const Json json(x);
    ASSERT_EQ(written(json, false), library_dump(json)) << x;
  }
  for (int cents = -100000; cents <= 100000; cents += 7) {
    const Json json(cents / 100.0);
    ASSERT_EQ(written(json, true), library_nested(json)) << cents;
  }
}

// Strings with the characters JSON escapes, and characters beyond ASCII, at every position of
// runs of plain text of every length (plain runs are passed over eight bytes at a time).
TEST(JsonTextWriterTest, StringsMatchTheLibraryWhereverTheEscapesFall) {
  const std::string specials[] = {"\"",   "\\",       "\n",           std::string(1, '\0'), "\x1F",
                                  "\x7F", "\xC3\xA9", "\xE2\x80\xA8", "\xF0\x9F\x98\x80",   " "};
  std::mt19937 random(20261215);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int count = static_cast<int>(random() % 5);
    for (int p = 0; p < count; ++p) {
      text.append(random() % 20, static_cast<char>('a' + p));
      text += specials[random() % std::size(specials)];
    }
    text.append(random() % 12, 'z');
    const Json json(text);
    ASSERT_EQ(written(json, false), library_dump(json)) << library_dump(json);
    ASSERT_EQ(written(json, true), library_nested(json)) << library_dump(json);
  }
}

// UTF-16 text that is all printable ASCII is written straight, exactly as `string` writes the same
// text; anything else (a quotation mark, a reverse solidus, a control character, DEL, a unit
// beyond ASCII) leaves the output as it was, for the caller to write through UTF-8.
TEST(JsonTextWriterTest, PlainAsciiUtf16IsWrittenAsStringWritesItOrNotAtAll) {
  const char16_t specials[] = {u'"', u'\\', u'\n', u'\0', 0x1F, 0x7F, 0xE9, 0x20AC, 0xD83D};
  std::mt19937 random(20261216);
  for (int i = 0; i < 3000; ++i) {
    std::u16string units;
    bool plain = true;
    const int length = static_cast<int>(random() % 24);
    for (int p = 0; p < length; ++p) {
      if (random() % 16 == 0) {
        units += specials[random() % std::size(specials)];
        plain = false;
      } else {
        units += static_cast<char16_t>(0x20 + random() % 0x5F);  // ' ' to '~'
      }
    }
    if (units.find_first_of(u"\"\\") != std::u16string::npos) plain = false;
    for (bool in_string : {false, true}) {
      std::string out = "before";
      JsonTextWriter writer(out, in_string);
      ASSERT_EQ(writer.plain_ascii_string(units), plain);
      writer.finish();
      if (!plain) {
        EXPECT_EQ(out, "before");
        continue;
      }
      std::string expected = "before";
      JsonTextWriter by_string(expected, in_string);
      by_string.string(std::string(units.begin(), units.end()));
      by_string.finish();
      EXPECT_EQ(out, expected);
    }
  }
}

// Text that is not UTF-8 stops the writer with the library's own reason, as a dump would fail.
TEST(JsonTextWriterTest, TextThatIsNotUtf8StopsWithTheLibrarysReason) {
  const std::string cases[] = {"bad \xFF byte", "cut \xC3", "\xED\xA0\x80 surrogate",
                               "\xC0\xAF overlong"};
  for (const std::string& bad : cases) {
    const Json json = Json::array({"fine", bad, "never written"});
    std::string reason;
    try {
      library_dump(json);
    } catch (const Json::exception& e) {
      reason = e.what();
    }
    ASSERT_FALSE(reason.empty()) << bad;
    for (bool in_string : {false, true}) {
      std::string out;
      JsonTextWriter writer(out, in_string);
      writer.value(json);
      ASSERT_TRUE(writer.failure()) << bad;
      EXPECT_EQ(*writer.failure(), reason);
      writer.finish();
      EXPECT_EQ(out.find("never"), std::string::npos);
    }
  }
}

TEST(JsonTextWriterTest, KeysAndPunctuationBuildAnObject) {
  for (bool in_string : {false, true}) {
    std::string out;
    JsonTextWriter writer(out, in_string);
    writer.punct("{");
    writer.key("a\"b");
    writer.value(Json("x\ny"));
    writer.punct("}");
    writer.finish();
    EXPECT_EQ(out, in_string ? library_nested(Json{{"a\"b", "x\ny"}})
                             : library_dump(Json{{"a\"b", "x\ny"}}));
  }
  std::string out;
  append_escaped_json_text(out, R"({"k":"a\"b"})");
  EXPECT_EQ(out, R"({\"k\":\"a\\\"b\"})");
}

// The writer grows its text ahead of what it has written and keeps its own end: a text of many
// pieces, well past its growth steps, with room reserved midway and `finish` called midway, comes
// out as the library's dump of the same values, with nothing after it.
TEST(JsonTextWriterTest, LongTextsComeOutWholeAcrossTheWritersGrowth) {
  Json values = Json::array();
  for (int i = 0; i < 30000; ++i) {
    switch (i % 5) {
      case 0:
        values.push_back(i * 7919 - 50000);
        break;
      case 1:
        values.push_back("text " + std::to_string(i) + (i % 3 == 0 ? " \"quoted\"\n" : ""));
        break;
      case 2:
        values.push_back(i / 8.0);
        break;
      case 3:
        values.push_back(std::string(static_cast<std::size_t>(i % 40), 'a'));
        break;
      default:
        values.push_back(nullptr);
        break;
    }
  }
  for (bool in_string : {false, true}) {
    std::string out = "prefix";
    {
      JsonTextWriter writer(out, in_string);
      writer.punct("[");
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) writer.punct(",");
        writer.value(values[i]);
        if (i == 100) writer.reserve(1 << 20);
        if (i == 20000) writer.finish();
      }
      writer.punct("]");
    }
    EXPECT_EQ(out.substr(6), in_string ? library_nested(values) : library_dump(values));
  }
}

// A date or a time is written with its quotation marks and nothing escaped.
TEST(JsonTextWriterTest, PlainQuotedTextIsWrittenAsStringWritesIt) {
  for (bool in_string : {false, true}) {
    for (const std::string text : {"", "2026-12-31", "2026-12-31 23:59:59", "12:00:00"}) {
      std::string out = "[";
      std::string expected = "[";
      {
        JsonTextWriter writer(out, in_string);
        writer.quoted_plain(text);
        JsonTextWriter by_string(expected, in_string);
        by_string.string(text);
      }
      EXPECT_EQ(out, expected) << text;
    }
  }
}

}  // namespace
}  // namespace tallyra::text
