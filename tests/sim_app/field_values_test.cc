/*
 * Checks how database column kinds become automation values: each kind's numeric type code, the
 * Variant field_variant builds for each kind and value, and how blob bytes are packed two to a
 * UTF-16 unit. assign_field_variant, which writes into an existing Variant, must match
 * field_variant member for member on every case, nulls included.
 */
#include "sim/app/field_values.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace tallyra::sim {
namespace {

using platform::Variant;

// Each column kind has a fixed code; kOther gets 0.
TEST(FieldValuesTest, DataTypeCodes) {
  const std::pair<ColumnKind, std::int32_t> cases[] = {
      {ColumnKind::kText, 1},      {ColumnKind::kSmallInt, 2},   {ColumnKind::kInteger, 3},
      {ColumnKind::kBoolean, 5},   {ColumnKind::kDouble, 6},     {ColumnKind::kDate, 9},
      {ColumnKind::kTime, 10},     {ColumnKind::kTimestamp, 11}, {ColumnKind::kBlobBinary, 15},
      {ColumnKind::kBlobText, 16}, {ColumnKind::kBigInt, 25},    {ColumnKind::kNumeric, 37},
      {ColumnKind::kOther, 0},
  };
  for (const auto& [kind, code] : cases) {
    EXPECT_EQ(data_type_code(kind), code) << static_cast<int>(kind);
  }
}

// Builds a small-integer Variant by hand, with the value in the i member that the cases compare.
Variant i2(std::int64_t value) {
  Variant v;
  v.vt = platform::kVtI2;
  v.i = value;
  return v;
}

struct ValueCase {
  ColumnKind kind;
  Value value;
  Variant expected;
};

// A monostate value gives null whatever the kind. kNumeric stays text, so "-1500.50" keeps its
// digits, and date, timestamp and time all give a date Variant holding the same double. For
// kOther, the Variant follows the value's own type: an integer gives i8 and a string gives a BSTR.
TEST(FieldValuesTest, ValuesByColumnKind) {
  const ValueCase cases[] = {
      {ColumnKind::kText, std::string("Caf\xC3\xA9"), Variant::bstr(u"Caf\u00E9")},
      {ColumnKind::kSmallInt, std::int64_t{-7}, i2(-7)},
      {ColumnKind::kInteger, std::int64_t{2147483647}, Variant::i4(2147483647)},
      {ColumnKind::kBigInt, std::int64_t{9000000000000000001}, Variant::i8(9000000000000000001)},
      {ColumnKind::kBoolean, true, Variant::boolean(true)},
      {ColumnKind::kBoolean, false, Variant::boolean(false)},
      {ColumnKind::kDouble, 0.1, Variant::r8(0.1)},
      {ColumnKind::kNumeric, std::string("-1500.50"), Variant::bstr(u"-1500.50")},
      {ColumnKind::kDate, 45000.0, Variant::date(45000.0)},
      {ColumnKind::kTimestamp, 45000.5, Variant::date(45000.5)},
      {ColumnKind::kTime, 0.25, Variant::date(0.25)},
      {ColumnKind::kOther, std::int64_t{5}, Variant::i8(5)},
      {ColumnKind::kOther, std::string("x"), Variant::bstr(u"x")},
      {ColumnKind::kText, std::monostate{}, Variant::null()},
      {ColumnKind::kNumeric, std::monostate{}, Variant::null()},
      {ColumnKind::kBlobText, std::monostate{}, Variant::null()},
      {ColumnKind::kDate, std::monostate{}, Variant::null()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const Variant v = field_variant(c.kind, c.value);
    EXPECT_EQ(v.vt, c.expected.vt);
    EXPECT_EQ(v.i, c.expected.i);
    EXPECT_EQ(v.r, c.expected.r);
    EXPECT_EQ(v.b, c.expected.b);
    EXPECT_EQ(v.s, c.expected.s);

    // Written in place over a cleared value that kept the last text's buffer, as a field's Value
    // is read row after row: the same value.
    Variant assigned = Variant::bstr(u"the last row's text");
    // The cleared Variant still holds the old text's buffer, so assign_field_variant must replace
    // or null it. Every member is compared, null_bstr included, so no stale text leaks into a
    // value.
    assigned.clear_keeping_buffer();
    assign_field_variant(c.kind, c.value, assigned);
    EXPECT_EQ(assigned.vt, v.vt);
    EXPECT_EQ(assigned.i, v.i);
    EXPECT_EQ(assigned.u, v.u);
    EXPECT_EQ(assigned.r, v.r);
    EXPECT_EQ(assigned.b, v.b);
    EXPECT_EQ(assigned.s, v.s);
    EXPECT_EQ(assigned.null_bstr, v.null_bstr);
  }
}

// Unlike a monostate value, an empty string gives a BSTR with no characters, not null.
TEST(FieldValuesTest, EmptyTextIsAnEmptyBstrNotNull) {
  const Variant v = field_variant(ColumnKind::kText, std::string());
  EXPECT_EQ(v.vt, platform::kVtBstr);
  EXPECT_TRUE(v.s.empty());
}

// Reads packed bytes back as the bridge does: low byte, high byte, a trailing zero byte dropped.
std::string unpack(const std::u16string& units) {
  // Each unit gives its low byte and then its high byte, and one trailing zero byte is dropped.
  // Worked: "Hello" is 5 bytes packed into 3 units, which unpack to 6 bytes, and the zero padding
  // of the last unit is dropped to give 5.
  std::string bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

TEST(FieldValuesTest, BlobBytesArePackedSoThatReadingGivesThemBack) {
  const std::string cases[] = {"", "Hello", "Hi", "Caf\xC3\xA9 \xE6\x97\xA5",
                               std::string("\x01\xFF\x80", 3)};
  for (const auto& bytes : cases) {
    EXPECT_EQ(unpack(pack_bytes(bytes)), bytes) << bytes;
  }
  // 'H' goes in the low byte and 'e' in the high byte of the first unit; the odd last byte 'o'
  // fills a unit by itself.
  EXPECT_EQ(pack_bytes("Hello"), (std::u16string{u'e' << 8 | u'H', u'l' << 8 | u'l', u'o'}));

  // Both blob kinds give a BSTR of packed bytes, not a text conversion.
  for (auto kind : {ColumnKind::kBlobText, ColumnKind::kBlobBinary}) {
    const Variant v = field_variant(kind, std::string("Hello"));
    EXPECT_EQ(v.vt, platform::kVtBstr);
    EXPECT_EQ(unpack(v.s), "Hello");
  }
}

}  // namespace
}  // namespace tallyra::sim
