// JSON values into COM values by the field's type code, refusals included.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "records/field_type_word.h"
#include "records/field_value.h"
#include "records/write_fields.h"

namespace tallyra {
namespace {

using platform::Variant;

// What a conversion gave, as one comparable text: "I4 12", "R8 45296", "BOOL true", "BSTR x",
// "EMPTY", or "refused: <message>".
std::string shown(std::int32_t code, const Json& value) {
  // Every conversion is made for a field named "QTY", which is why each expected refusal below
  // begins with "QTY".
  const Result<Variant> got = field_value("QTY", code, value);
  // A refusal becomes text instead of failing here, so refusals and successes are compared the
  // same way, against one column of expected strings.
  if (!got) return "refused: " + got.error().text();
  const Variant& v = *got;
  switch (v.vt) {
    case platform::kVtEmpty:
      return "EMPTY";
    case platform::kVtI4:
      return "I4 " + std::to_string(v.i);
    case platform::kVtR8: {
      // The double goes through Json's dump, so an integral R8 shows with a fraction ("45296.0"),
      // which is how the cases tell an R8 from an I4 of the same number.
      std::string number = Json(v.r).dump();
      return "R8 " + number;
    }
    case platform::kVtBool:
      return std::string("BOOL ") + (v.b ? "true" : "false");
    case platform::kVtBstr:
      // The iterator-range constructor converts the text element by element into a std::string;
      // the cases use only ASCII text, so "memo text" reads back as written.
      return "BSTR " + std::string(v.s.begin(), v.s.end());
    // Any other variant type shows its raw vt number, so an unexpected kind still fails with a
    // readable value.
    default:
      return "vt " + std::to_string(v.vt);
  }
}

TEST(FieldValueTest, ByKindOfField) {
  // Only these five codes and 38 are exercised here; each failure message streams the code, since
  // the rows carry no names.
  constexpr std::int32_t kInteger = 3, kBoolean = 5, kNumber = 8, kDate = 9, kText = 1;
  struct Case {
    std::int32_t code;
    // A Json value lets one field type be given a string, a number, a bool, null, an array or an
    // object in the same table.
    Json value;
    const char* expected;
  };
  // Integer text truncates toward zero ("12.7" gives 12, "-12.7" gives -12, "2147483647.9" gives
  // 2147483647), but JSON doubles such as 1.0 are refused. A bool or null passes through as BOOL
  // or EMPTY whatever the code. Dates count days from 1899-12-30: "1899-12-29" gives -1, and
  // "2024-01-05" gives 45296. Text fields keep their blanks, while number fields trim them.
  const Case cases[] = {
      // integer fields
      {kInteger, "12.7", "I4 12"},
      {kInteger, "-12.7", "I4 -12"},
      {kInteger, " 42 ", "I4 42"},
      {kInteger, 7, "I4 7"},
      {kInteger, -2147483648LL, "I4 -2147483648"},
      {kInteger, 2147483647, "I4 2147483647"},
      {kInteger, "2147483647.9", "I4 2147483647"},
      {kInteger, "1e12", R"(refused: QTY: value "1e12" is not valid for a integer field)"},
      {kInteger, "nan", R"(refused: QTY: value "nan" is not valid for a integer field)"},
      {kInteger, "-inf", R"(refused: QTY: value "-inf" is not valid for a integer field)"},
      {kInteger, "", R"(refused: QTY: value "" is not valid for a integer field)"},
      {kInteger, "abc", R"(refused: QTY: value "abc" is not valid for a integer field)"},
      {kInteger, "1,000", R"(refused: QTY: value "1,000" is not valid for a integer field)"},
      {kInteger, Json::parse("1.0"), "refused: QTY: value 1.0 is not valid for a integer field"},
      {kInteger, Json::parse("1e3"), "refused: QTY: value 1000.0 is not valid for a integer field"},
      {kInteger, 2147483648LL, "refused: QTY: value 2147483648 is not valid for a integer field"},
      {kInteger, Json::parse("9223372036854775808"),
       "refused: QTY: value 9223372036854775808 is not valid for a integer field"},
      {kInteger, Json::parse("-9223372036854775808"),
       "refused: QTY: value -9223372036854775808 is not valid for a integer field"},
      {kInteger, true, "BOOL true"},
      {kInteger, nullptr, "EMPTY"},
      // boolean fields
      {kBoolean, " YES ", "BOOL true"},
      {kBoolean, "\tt ", "BOOL true"},
      {kBoolean, 2, "BOOL true"},
      {kBoolean, "No", "BOOL false"},
      {kBoolean, "0", "BOOL false"},
      {kBoolean, 0, "BOOL false"},
      {kBoolean, false, "BOOL false"},
      {kBoolean, "maybe", R"(refused: QTY: value "maybe" is not valid for a boolean field)"},
      // number fields
      {kNumber, "  2.5 ", "R8 2.5"},
      {kNumber, 3, "R8 3.0"},
      {kNumber, "NaN", R"(refused: QTY: value "NaN" is not valid for a number field)"},
      {kNumber, "Infinity", R"(refused: QTY: value "Infinity" is not valid for a number field)"},
      {kNumber, "1e999", R"(refused: QTY: value "1e999" is not valid for a number field)"},
      {kNumber, "12abc", R"(refused: QTY: value "12abc" is not valid for a number field)"},
      // date fields
      {kDate, "2024-01-05", "R8 45296.0"},
      {kDate, " 2024-1-5 ", "R8 45296.0"},
      {kDate, "1899-12-29", "R8 -1.0"},
      {kDate, 45296, "R8 45296.0"},
      {kDate, "2023-02-29", "refused: QTY must be a date in YYYY-MM-DD format"},
      {kDate, "05/01/2024", "refused: QTY must be a date in YYYY-MM-DD format"},
      {kDate, "2024-01-05x", "refused: QTY must be a date in YYYY-MM-DD format"},
      // text fields and the others
      {kText, " x ", "BSTR  x "},
      {kText, 60123, "R8 60123.0"},
      {kText, nullptr, "EMPTY"},
      {kText, Json::array({1, "a"}),
       R"(refused: QTY: value [1,"a"] is not valid for a text field)"},
      {kNumber, Json::object({{"a", 1}}),
       R"(refused: QTY: value {"a":1} is not valid for a number field)"},
      {38, "memo text", "BSTR memo text"},
  };
  // Each row runs through shown, so a mismatch prints both texts along with the code and the
  // dumped value.
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.code, c.value), c.expected) << c.code << " " << c.value.dump();
  }
}

TEST(FieldTypeWordTest, EveryClass) {
  // Codes 2 and 25 read as integer, 6 and 37 as number, and 9 and 36 as date; 0, -1 and 10 fall
  // back to "text", as 1 and 38 do.
  const std::pair<std::int32_t, const char*> cases[] = {
      {2, "integer"}, {25, "integer"}, {5, "boolean"},   {6, "number"},    {37, "number"},
      {9, "date"},    {36, "date"},    {15, "internal"}, {29, "internal"}, {1, "text"},
      {0, "text"},    {38, "text"},    {-1, "text"},     {10, "text"}};
  for (const auto& [code, word] : cases) EXPECT_EQ(field_type_word(code), word) << code;
}

}  // namespace
}  // namespace tallyra

namespace tallyra {
namespace {

// Keys equal to "code" in any ASCII case move to the front in their given order; " CODE", with its
// blank, is not such a key and stays in place among the rest.
TEST(CodeFirstTest, CodeKeysInAnyCaseComeFirstInTheirOrder) {
  // The expected order below relies on Json keeping the order in which the keys were written.
  const Json fields =
      Json::parse(R"({"QTY":1,"code":"A"," CODE":"x","DESCRIPTION":"d","CODE":"B"})");
  std::vector<std::string> keys;
  // Each pair is rendered as key=value, so the order and the value that travels with each key are
  // both checked.
  for (const auto& [key, value] : code_first(fields)) keys.push_back(key + "=" + value.dump());
  EXPECT_EQ(keys, (std::vector<std::string>{R"(code="A")", R"(CODE="B")", "QTY=1", R"( CODE="x")",
                                            R"(DESCRIPTION="d")"}));
}

// Only A-Z and a-z fold: a trailing blank still differs, ß never equals SS, and multi-byte letters
// such as é and É are compared byte for byte.
TEST(SameAsciiNameTest, OnlyAsciiLettersFold) {
  EXPECT_TRUE(same_ascii_name("DocDate", "DOCDATE"));
  EXPECT_FALSE(same_ascii_name("DOCDATE ", "DOCDATE"));
  // The literal is split after "\x9f" so the following "e" is not read as one more hex digit of
  // that escape; adjacent literals then join into "straße".
  EXPECT_FALSE(
      same_ascii_name("stra\xc3\x9f"
                      "e",
                      "STRASSE"));
  EXPECT_FALSE(same_ascii_name("\xc3\xa9", "\xc3\x89"));  // é and É differ
}

}  // namespace
}  // namespace tallyra
