#include "tallyr/variant_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/variants.h"

namespace tallyra {
namespace {

using platform::Variant;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using test_support::typed;
using test_support::with_i;
using test_support::with_r;
using test_support::with_u;

// Bytes packed two to a UTF-16 unit, low byte first; an odd count is padded with a zero byte.
Variant packed(const std::string& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto low = static_cast<unsigned char>(bytes[i]);
    const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
    units.push_back(static_cast<char16_t>(low | high << 8));
  }
  return Variant::bstr(units);
}

TEST(FloatToJsonTest, WholeNumbersBecomeIntegers) {
  const struct {
    double x;
    const char* json;
    bool integer;
  } cases[] = {
      {12.0, "12", true},
      {12.5, "12.5", false},
      {-0.0, "0", true},
      {0.0, "0", true},
      {8999999999999999.0, "8999999999999999", true},
      {-8999999999999999.0, "-8999999999999999", true},
      {9000000000000000.0, "9e+15", false},
      {-9000000000000000.0, "-9e+15", false},
      {1e300, "1e+300", false},
      {-1234.5, "-1234.5", false},
  };
  for (const auto& c : cases) {
    const Json json = float_to_json(c.x);
    EXPECT_EQ(json.dump(), c.json) << c.x;
    EXPECT_EQ(json.is_number_integer(), c.integer) << c.x;
  }
  EXPECT_TRUE(float_to_json(kInf).is_null());
  EXPECT_TRUE(float_to_json(-kInf).is_null());
  EXPECT_TRUE(float_to_json(kNaN).is_null());
}

TEST(VariantToJsonTest, ByType) {
  Variant lone = Variant::bstr(std::u16string(u"x") + char16_t{0xDFFF});
  const struct {
    Variant value;
    const char* json;
  } cases[] = {
      {Variant{}, "null"},
      {Variant::null(), "null"},
      {with_i(platform::kVtI1, -5), "-5"},
      {with_i(platform::kVtI2, -300), "-300"},
      {Variant::i4(-70000), "-70000"},
      {with_i(platform::kVtInt, 7), "7"},
      {Variant::i8(-9007199254740993), "-9007199254740993"},
      {with_u(platform::kVtUi1, 255), "255"},
      {with_u(platform::kVtUi4, 4294967295u), "4294967295"},
      {with_u(platform::kVtUi8, 18446744073709551615u), "18446744073709551615"},
      {with_r(platform::kVtR4, static_cast<double>(1.5f)), "1.5"},
      {Variant::r8(12.0), "12"},
      {Variant::r8(0.1), "0.1"},
      {Variant::r8(kNaN), "null"},
      {Variant::boolean(true), "true"},
      {Variant::boolean(false), "false"},
      {Variant::bstr_utf8("Syarikat Maju Jaya Sdn. Bhd."), "\"Syarikat Maju Jaya Sdn. Bhd.\""},
      {Variant::bstr(u""), "\"\""},
      {lone, "\"x\xEF\xBF\xBD\""},
      {typed(platform::kVtArray | platform::kVtUi1), "\"<binary data>\""},
      {typed(platform::kVtArray | platform::kVtVariant), "\"<binary data>\""},
      // Other types go through the number conversion.
      {with_i(platform::kVtCy, 123450000), "12345"},
      {with_i(platform::kVtCy, 125000), "12.5"},
      {with_r(platform::kVtDecimal, 123.45), "123.45"},
      {with_i(platform::kVtI4 | platform::kVtByRef, 9), "9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(variant_to_json(c.value).dump(), c.json) << c.value.vt;
  }
}

#ifndef _WIN32
TEST(VariantToJsonTest, WhatConvertsToNothingIsNull) {
  // An error code and an object have neither a number nor a text.
  EXPECT_TRUE(variant_to_json(with_i(platform::kVtError, 0x80004005)).is_null());
  EXPECT_TRUE(variant_to_json(Variant::dispatch(nullptr)).is_null());
  EXPECT_FALSE(platform::take_error_info().has_value());
}
#endif

// The day number of a moment as the application's database hands it out: whole days plus the time
// of day in ten-thousandths of a second.
double stamp(double day, int hours, int minutes, int seconds, int ten_thousandths = 0) {
  const double ticks = ((hours * 60.0 + minutes) * 60.0 + seconds) * 10000.0 + ten_thousandths;
  return day + ticks / 864000000.0;
}

TEST(VariantToJsonTest, Dates) {
  const struct {
    double day;
    const char* text;  // nullptr: null
  } cases[] = {
      {45000, "2023-03-15"},
      {45000.5, "2023-03-15 12:00:00"},
      {-1.25, "1899-12-28 18:00:00"},
      {0, "1899-12-30"},
      {kNaN, "1899-12-30"},
      // A fraction of a second is dropped, never rounded into the next second, day or year.
      {stamp(46387, 23, 59, 59, 7000), "2026-12-31 23:59:59"},
      {stamp(46387, 23, 59, 59, 9999), "2026-12-31 23:59:59"},
      {stamp(46387, 23, 59, 58, 9999), "2026-12-31 23:59:58"},
      {stamp(46387, 0, 0, 0, 1), "2026-12-31"},
      {stamp(45000, 12, 0, 0, 5000), "2023-03-15 12:00:00"},
      {0.5 / 86400, "1899-12-30"},
      {0.4 / 86400, "1899-12-30"},
      {0.9999 / 86400, "1899-12-30"},
      {-0.5 / 86400, "1899-12-29 23:59:59"},  // the count runs on linearly below the epoch
      // Whole seconds whose day numbers are not exact in binary stay those seconds.
      {stamp(46387, 10, 0, 0), "2026-12-31 10:00:00"},
      {stamp(46387, 23, 59, 59), "2026-12-31 23:59:59"},
      {stamp(0, 0, 0, 1), "1899-12-30 00:00:01"},
      {45000 + 1.0 / 3, "2023-03-15 08:00:00"},
      {1, "1899-12-31"},
      {2, "1900-01-01"},
      {60, "1900-02-28"},
      {61, "1900-03-01"},
      {-693593, "0001-01-01"},
      {-693959, "0000-01-01"},
      {2958465, "9999-12-31"},
      {2958465.99999, "9999-12-31 23:59:59"},
      {stamp(2958465, 23, 59, 59, 9000), "9999-12-31 23:59:59"},
      {2958466, nullptr},
      {-693960, nullptr},
      {1e300, nullptr},
      {kInf, nullptr},
      {-kInf, nullptr},
  };
  for (const auto& c : cases) {
    const Json json = variant_to_json(Variant::date(c.day));
    if (c.text == nullptr) {
      EXPECT_TRUE(json.is_null()) << c.day;
    } else {
      EXPECT_EQ(json, c.text) << c.day;
    }
  }
}

// A whole day number is that day at midnight: the date that the moment of its noon falls on, for
// days across the whole range (every seventh, and both ends), before and after the epoch.
TEST(VariantToJsonTest, WholeDaysAreTheDateOfTheirNoon) {
  std::vector<double> days = {-693959, -693958, -1, 0, 1, 2958464, 2958465};
  for (double day = -693959; day <= 2958465; day += 7) days.push_back(day);
  for (const double day : days) {
    const Json noon = variant_to_json(Variant::date(day + 0.5));
    ASSERT_TRUE(noon.is_string()) << day;
    ASSERT_EQ(variant_to_json(Variant::date(day)), noon.get<std::string>().substr(0, 10)) << day;
  }
}

// Every second of a day reads back as itself, whether the day number carries a date or only a
// time of day, and whatever fraction of that second it also carries.
TEST(VariantToJsonTest, EverySecondOfADayReadsBackAsItself) {
  char expected[32];
  for (int second = 0; second < 86400; ++second) {
    const int h = second / 3600;
    const int m = second / 60 % 60;
    const int s = second % 60;
    for (const int fraction : {0, 1, 5000, 9999}) {
      std::snprintf(expected, sizeof expected, "2026-12-31 %02d:%02d:%02d", h, m, s);
      const Json json = variant_to_json(Variant::date(stamp(46387, h, m, s, fraction)));
      const char* date_text = second == 0 ? "2026-12-31" : expected;
      ASSERT_EQ(json, date_text) << second << " " << fraction;
      ASSERT_EQ(field_value_to_json(Variant::date(stamp(0, h, m, s, fraction)), 10),
                std::string(expected + 11))
          << second << " " << fraction;
    }
  }
}

TEST(FieldValueToJsonTest, TimeOfDayFieldsShowATime) {
  const struct {
    Variant value;
    const char* json;
  } cases[] = {
      {Variant::date(0.5), R"("12:00:00")"},
      {Variant::date(0), R"("00:00:00")"},
      {Variant::date(kNaN), R"("00:00:00")"},
      {Variant::date(stamp(0, 23, 59, 59, 9999)), R"("23:59:59")"},
      {Variant::date(45000.25), R"("06:00:00")"},  // a date part is not shown
      {Variant::date(-0.25), R"("18:00:00")"},
      {Variant::date(kInf), "null"},
      {Variant::null(), "null"},
      {Variant::bstr_utf8("10:30"), R"("10:30")"},
  };
  for (const auto& c : cases) EXPECT_EQ(field_value_to_json(c.value, 10).dump(), c.json);
  // The same value in a field of dates and times is a moment.
  EXPECT_EQ(field_value_to_json(Variant::date(0.5), 11), "1899-12-30 12:00:00");
}

TEST(FieldValueToJsonTest, DecimalFieldsReadTextAsNumbers) {
  const struct {
    Variant value;
    const char* json;
  } cases[] = {
      {Variant::bstr_utf8(" 12.30 "), "12.3"},
      {Variant::bstr_utf8("12.00"), "12"},
      {Variant::bstr_utf8("-0"), "0"},
      {Variant::bstr_utf8("+.5"), "0.5"},
      {Variant::bstr_utf8("5."), "5"},
      {Variant::bstr_utf8("1e3"), "1000"},
      {Variant::bstr_utf8("2.5E-1"), "0.25"},
      {Variant::bstr_utf8("9000000000000000"), "9e+15"},
      {Variant::bstr_utf8("1e400"), "null"},
      {Variant::bstr_utf8("INF"), "null"},
      {Variant::bstr_utf8("-Infinity"), "null"},
      {Variant::bstr_utf8("nan"), "null"},
      {Variant::bstr_utf8("   "), "null"},
      {Variant::bstr(u""), "null"},
      {Variant::bstr_utf8("1,234.50"), "\"1,234.50\""},
      {Variant::bstr_utf8(" 1.234,50 "), "\"1.234,50\""},
      {Variant::bstr_utf8("12,5"), "\"12,5\""},
      {Variant::bstr_utf8("RM 12.50"), "\"RM 12.50\""},
      {Variant::bstr_utf8("1.2.3"), "\"1.2.3\""},
      {Variant::bstr_utf8("."), "\".\""},
      {Variant::bstr_utf8("1e"), "\"1e\""},
      {Variant::bstr_utf8("infinite"), "\"infinite\""},
      {Variant{}, "null"},
      {Variant::null(), "null"},
      {Variant::r8(12.5), "12.5"},
      {with_i(platform::kVtCy, 100000), "10"},
  };
  for (const std::int32_t code : {8, 37}) {
    for (const auto& c : cases) {
      EXPECT_EQ(field_value_to_json(c.value, code).dump(), c.json)
          << code << " " << platform::utf16_to_utf8(c.value.s);
    }
  }
}

TEST(FieldValueToJsonTest, PackedBlobsAndMemos) {
  const struct {
    Variant value;
    const char* json;
  } cases[] = {
      {packed("Hello"), "\"Hello\""},  // five bytes in three units, the last byte padding
      {packed("Hi"), "\"Hi\""},
      {packed("Caf\xC3\xA9 \xE2\x82\xAC"), "\"Caf\xC3\xA9 \xE2\x82\xAC\""},
      // Ordinary UTF-16 text has zero high bytes, so it is read as UTF-16.
      {Variant::bstr(u"Gr\u00FC\u00DFe"),
       "\"Gr\xC3\xBC\xC3\x9F"
       "e\""},
      {Variant::bstr(u"\u65E5\u672C"), "\"\xE6\x97\xA5\xE6\x9C\xAC\""},
      // Not UTF-8, no U+0000 unit: the units as UTF-16.
      {Variant::bstr(u"\u00FF"), "\"\xC3\xBF\""},
      // Zero bytes in both readings.
      {packed(std::string("A\0\0\0B", 5)), "\"<binary data>\""},
      {packed(std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)), "\"<binary data>\""},
      {Variant::bstr(u""), "\"\""},
      {Variant::null(), "null"},
      {Variant{}, "null"},
      {typed(platform::kVtArray | platform::kVtUi1), "\"<binary data>\""},
      {Variant::i4(3), "3"},
  };
  for (const std::int32_t code : {15, 16, 38, 39}) {
    for (const auto& c : cases) {
      EXPECT_EQ(field_value_to_json(c.value, code).dump(), c.json)
          << code << " " << platform::utf16_to_utf8(c.value.s);
    }
  }
}

TEST(FieldValueToJsonTest, OtherCodesGoByTheValuesType) {
  for (const std::int32_t code : {0, 1, 2, 5, 7, 9, 29, 40, -1}) {
    EXPECT_EQ(field_value_to_json(Variant::bstr_utf8(" 12.30 "), code), " 12.30 ") << code;
    EXPECT_EQ(field_value_to_json(packed("Hello"), code).dump(),
              variant_to_json(packed("Hello")).dump());
    EXPECT_EQ(field_value_to_json(Variant::date(45000), code), "2023-03-15");
  }
}

// The text written straight from a field's value is the text of its JSON value, for every kind of
// value a field can deliver, in every kind of field, plain and inside a JSON string.
TEST(WriteFieldValueTest, WritesWhatTheJsonValueWouldBe) {
  std::string controls;
  for (char c = 1; c < 0x20; ++c) controls.push_back(c);
  const Variant values[] = {
      Variant{},
      Variant::null(),
      with_i(platform::kVtI1, -128),
      with_i(platform::kVtI2, -32768),
      Variant::i4(0),
      Variant::i4(-2147483647 - 1),
      with_i(platform::kVtInt, 7),
      Variant::i8(std::numeric_limits<std::int64_t>::min()),
      Variant::i8(std::numeric_limits<std::int64_t>::max()),
      with_u(platform::kVtUi1, 255),
      with_u(platform::kVtUi4, 4294967295u),
      with_u(platform::kVtUint, 3),
      with_u(platform::kVtUi8, std::numeric_limits<std::uint64_t>::max()),
      with_r(platform::kVtR4, 0.5),
      Variant::r8(12.0),
      Variant::r8(-0.0),
      Variant::r8(0.1),
      Variant::r8(-1234.5),
      Variant::r8(8999999999999999.0),
      Variant::r8(9e15),
      Variant::r8(1e300),
      Variant::r8(5e-324),
      Variant::r8(kInf),
      Variant::r8(-kInf),
      Variant::r8(kNaN),
      Variant::boolean(true),
      Variant::boolean(false),
      Variant::date(45000),
      Variant::date(45000.5),
      Variant::date(0.75),
      Variant::date(-0.25),
      Variant::date(kNaN),
      Variant::date(kInf),
      Variant::date(1e9),
      Variant::bstr(u""),
      Variant::bstr_utf8("plain text"),
      Variant::bstr_utf8("quote \" backslash \\ slash /"),
      Variant::bstr_utf8(controls),
      Variant::bstr_utf8("Stra\xC3\x9F"
                         "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xA8"),
      Variant::bstr(u"lone \xD800 high, lone \xDC00 low"),
      Variant::bstr(std::u16string(u"nul\0inside", 11)),
      Variant::bstr_utf8(" -1500.50 "),
      Variant::bstr_utf8("12.00"),
      Variant::bstr_utf8("1e400"),
      Variant::bstr_utf8("nan"),
      Variant::bstr_utf8("   "),
      Variant::bstr_utf8("1,234.50"),
      Variant::bstr_utf8(" RM \"12\" "),
      packed("Hello"),
      packed("Caf\xC3\xA9 \"x\"\n"),
      packed(std::string("A\0\0\0B", 5)),
      packed("\xFF\xFE"),
      with_i(platform::kVtCy, 125000),
      with_r(platform::kVtDecimal, 12.25),
      with_i(platform::kVtError, 5),
      typed(platform::kVtArray | platform::kVtUi1),
      typed(platform::kVtDispatch),
      with_i(platform::kVtI4 | platform::kVtByRef, 42),
      with_r(platform::kVtDate | platform::kVtByRef, 45000.5),
  };
  for (const std::int32_t code : {-1, 0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 15, 16, 25, 29, 37, 38, 39}) {
    for (const Variant& value : values) {
      for (const bool in_string : {false, true}) {
        std::string expected = "[";
        text::JsonTextWriter expected_writer(expected, in_string);
        expected_writer.value(field_value_to_json(value, code));
        expected_writer.finish();

        std::string written = "[";
        std::string scratch = "left over";
        text::JsonTextWriter writer(written, in_string);
        write_field_value(writer, value, code, scratch);
        writer.finish();
        EXPECT_EQ(written, expected) << code << " " << value.vt << " " << in_string << " "
                                     << platform::utf16_to_utf8(value.s);
        EXPECT_FALSE(writer.failure());
      }
    }
  }
}

// Decimal fields' texts of every shape around the short ways (signs, leading zeros, a point with
// or without digits on either side, fractions of zeros or not, up to 18 digits against the limit
// of 15): written as their JSON value is.
TEST(WriteFieldValueTest, DecimalTextsOfEveryShapeAreWrittenAsTheirNumbers) {
  std::mt19937 random(20261215);
  const auto digits = [&](std::size_t count, bool zeros) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text.push_back(zeros ? '0' : static_cast<char>('0' + random() % 10));
    }
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    const char* const signs[] = {"", "", "-", "+"};
    std::string text = signs[random() % 4];
    text += digits(random() % 17, random() % 5 == 0);
    if (random() % 3 != 0) {
      text += '.';
      text += digits(random() % 5, random() % 2 == 0);
    }
    const Variant value = Variant::bstr_utf8(text);
    for (const std::int32_t code : {8, 37}) {
      std::string expected;
      std::string written;
      std::string scratch;
      {
        text::JsonTextWriter expected_writer(expected, false);
        expected_writer.value(field_value_to_json(value, code));
        text::JsonTextWriter writer(written, false);
        write_field_value(writer, value, code, scratch);
      }
      ASSERT_EQ(written, expected) << text;
    }
  }
}

TEST(VariantToTextTest, StringsOnly) {
  EXPECT_EQ(variant_to_text(Variant::bstr_utf8("9.1.0.7")), "9.1.0.7");
  EXPECT_EQ(variant_to_text(Variant::date(45000.5)), "2023-03-15 12:00:00");
  EXPECT_EQ(variant_to_text(Variant::i4(9)), "");
  EXPECT_EQ(variant_to_text(Variant::null()), "");
  EXPECT_EQ(variant_to_text(typed(platform::kVtArray | platform::kVtUi1)), "<binary data>");
}

}  // namespace
}  // namespace tallyra
