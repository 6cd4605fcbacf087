// BizObjects.Find over the 49 record types, the sections each type's business object offers, and
// the test switches on business objects.
#include <set>

#include "demo_books.h"
#include "sim/app/biz_types.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;

// Fixture over DemoBooksTest, whose biz, call, put, failure, section and text helpers the tests
// use. It adds only section_names.
class BizObjectsTest : public DemoBooksTest {
 protected:
  // The names of a business object's sections in its own order.
  static std::vector<std::string> section_names(const ComRef& object) {
    // DataSets is read as a collection through Count and zero-based Items(i), so the loop visits
    // indices 0 to Count - 1.
    auto sets = object_member(object, u"DataSets");
    std::vector<std::string> names;
    const auto count = call_member(sets, u"Count").result.i;
    for (std::int32_t i = 0; i < count; ++i) {
      auto set = object_member(sets, u"Items", {Variant::i4(i)});
      names.push_back(platform::utf16_to_utf8(call_member(set, u"Name").result.s));
    }
    return names;
  }
};

TEST_F(BizObjectsTest, FindGivesEveryTypeOfTheCatalogueAndNothingElse) {
  std::set<std::string_view> codes;
  // Every catalogue type must open through biz and start a blank record with New. Its section list
  // must begin with MainDataSet, which must hold exactly one row after New.
  for (const BizType& type : biz_types()) {
    codes.insert(type.code);
    ComRef object = biz(platform::utf8_to_utf16(type.code));
    ASSERT_TRUE(object) << type.code;
    EXPECT_EQ(call(object, u"New"), "") << type.code;
    const auto names = section_names(object);
    ASSERT_FALSE(names.empty()) << type.code;
    EXPECT_EQ(names.front(), "MainDataSet") << type.code;
    EXPECT_EQ(call_member(section(object, u"MainDataSet"), u"RecordCount").result.i, 1);
    EXPECT_EQ(call(object, u"Close"), "");
  }
  // The codes are gathered in a set, so a size of 49 also shows that no two catalogue entries
  // share a code.
  EXPECT_EQ(codes.size(), 49u);
  auto objects = object_member(app_, u"BizObjects");
  // Find matches a code exactly. Lower case, a hyphen, the empty string and a suffixed code each
  // return kSOk with an empty variant, not an error, so a caller must check the result's type.
  for (const char16_t* unknown : {u"sl_iv", u"SL-IV", u"", u"SL_IV2"}) {
    const auto found = call_member(objects, u"Find", {Variant::bstr(unknown)});
    EXPECT_EQ(found.hr, platform::kSOk);
    EXPECT_EQ(found.result.vt, platform::kVtEmpty);
  }
}

TEST_F(BizObjectsTest, SectionsFollowTheKindOfRecord) {
  struct Case {
    std::u16string code;
    std::vector<std::string> sections;
  };
  // Master records list only the sections they carry. Documents add cdsDocDetail and sdsDocLog,
  // payments add cdsKnockOff, and a credit note carries both lines and knock-offs.
  const Case cases[] = {
      {u"AR_CUSTOMER", {"MainDataSet", "cdsBranch"}},
      {u"ST_ITEM", {"MainDataSet", "cdsUOM"}},
      {u"GL_ACC", {"MainDataSet"}},
      {u"SL_IV", {"MainDataSet", "cdsDocDetail", "sdsDocLog"}},
      {u"AR_PM", {"MainDataSet", "cdsKnockOff", "sdsDocLog"}},
      {u"AR_CN", {"MainDataSet", "cdsDocDetail", "cdsKnockOff", "sdsDocLog"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(section_names(biz(c.code)), c.sections) << platform::utf16_to_utf8(c.code);
  }
}

TEST_F(BizObjectsTest, InternalFieldsAreShownButNeverStored) {
  ComRef journal = biz(u"GL_JE");
  ASSERT_EQ(call(journal, u"New"), "");
  ComRef main = section(journal, u"MainDataSet");
  auto fields = object_member(main, u"Fields");
  const auto count = static_cast<std::int32_t>(call_member(fields, u"Count").result.i);
  // The header ends with the internal key and the nested lines (DataType 29).
  auto internal = object_member(fields, u"Items", {Variant::i4(count - 2)});
  EXPECT_EQ(platform::utf16_to_utf8(call_member(internal, u"FieldName").result.s), "sdsDocLogKey");
  auto nested = object_member(fields, u"Items", {Variant::i4(count - 1)});
  EXPECT_EQ(platform::utf16_to_utf8(call_member(nested, u"FieldName").result.s), "DocDetail");
  EXPECT_EQ(call_member(nested, u"DataType").result.i, 29);
  // The nested field refuses any put, while the internal key accepts one without complaint.
  EXPECT_EQ(failure(put(main, u"DocDetail", Variant::i4(1))), "Field DocDetail can't be modified");
  ASSERT_EQ(failure(put(main, u"sdsDocLogKey", Variant::i4(7))), "");
  ComRef lines = section(journal, u"cdsDocDetail");
  // Two lines that balance: a debit of 5 to 803-000 and a credit of 5 to 410-000. This lets the
  // journal save with the books still in balance.
  for (const auto& [account, dr, cr] : {std::tuple{"803-000", 5.0, 0.0}, {"410-000", 0.0, 5.0}}) {
    ASSERT_EQ(call(lines, u"Append"), "");
    ASSERT_EQ(failure(put(lines, u"CODE", account)), "");
    ASSERT_EQ(failure(put(lines, dr != 0 ? u"DR" : u"CR", dr != 0 ? dr : cr)), "");
  }
  ASSERT_EQ(call(journal, u"Save"), "");
  // After Save the internal key reads empty again, so the 7 put earlier was never stored.
  EXPECT_EQ(text(main, u"sdsDocLogKey"), "");
  expect_books_balance();
}

TEST_F(BizObjectsTest, FieldsCarryTheDataTypeCodesOfTheirColumns) {
  ComRef item = biz(u"ST_ITEM");
  ComRef main = section(item, u"MainDataSet");
  struct Case {
    std::u16string field;
    std::int64_t code;
  };
  const Case cases[] = {{u"CODE", 1},    {u"DOCKEY", 3},   {u"STOCKCONTROL", 5}, {u"REFPRICE", 37},
                        {u"REMARK", 16}, {u"PICTURE", 15}, {u"LASTMODIFIED", 11}};
  for (const Case& c : cases) {
    auto field = object_member(main, u"FindField", {Variant::bstr(c.field)});
    ASSERT_TRUE(field) << platform::utf16_to_utf8(c.field);
    EXPECT_EQ(call_member(field, u"DataType").result.i, c.code) << platform::utf16_to_utf8(c.field);
  }
  // FindField on a name the section does not have returns an empty variant rather than a failure.
  EXPECT_EQ(call_member(main, u"FindField", {Variant::bstr(u"NOPE")}).result.vt,
            platform::kVtEmpty);
}

TEST_F(BizObjectsTest, ValuesGoInOnlyWhileARowIsEdited) {
  ComRef invoice = biz(u"SL_IV");
  ComRef main = section(invoice, u"MainDataSet");
  // Before New the main section is not in edit or insert mode, so a put is refused. After New the
  // detail section still refuses puts until a row is appended.
  EXPECT_EQ(failure(put(main, u"DESCRIPTION", "x")), "Dataset not in edit or insert mode");
  ASSERT_EQ(call(invoice, u"New"), "");
  ComRef lines = section(invoice, u"cdsDocDetail");
  EXPECT_EQ(failure(put(lines, u"QTY", 1.0)), "Dataset not in edit or insert mode");
  struct Case {
    std::u16string field;
    Variant value;
    const char* failure;
    const char* stored;
  };
  // Each put is followed by a read-back, so a refused put shows the value left by the case before
  // it. The bad date keeps 2024-01-06 and the NaN keeps 12.35. Other cases show conversion: 12.345
  // is stored rounded to 12.35, the number 45297.75 as a date reads 2024-01-06, 0 in CANCELLED
  // reads False, and an empty variant clears DESCRIPTION.
  const Case cases[] = {
      {u"DESCRIPTION", Variant::r8(60123), "", "60123"},
      {u"DOCDATE", Variant::bstr(u"2024-01-05"), "", "2024-01-05"},
      {u"DOCDATE", Variant::r8(45297.75), "", "2024-01-06"},
      {u"DOCDATE", Variant::bstr(u"2023-02-29"), "'2023-02-29' is not a valid date", "2024-01-06"},
      {u"DOCAMT", Variant::bstr(u"12.345"), "", "12.35"},
      {u"DOCAMT", Variant::r8(std::numeric_limits<double>::quiet_NaN()),
       "'NaN' is not a valid floating point value", "12.35"},
      {u"CANCELLED", Variant::i4(0), "", "False"},
      {u"DESCRIPTION", Variant::empty(), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(put(main, c.field, c.value)), c.failure) << platform::utf16_to_utf8(c.field);
    EXPECT_EQ(text(main, c.field), c.stored) << platform::utf16_to_utf8(c.field);
  }
}

TEST_F(BizObjectsTest, AFailureAfterSaveLeavesTheRecordSavedOnce) {
  const std::string before = scalar("SELECT COUNT(*) FROM AGENT");
  // The switch names a member, a code and :after. So Save stores the record first and only then
  // reports 0x80010108; the row count rises by one and the row keeps its description.
  env_.set("TALLYRA_SIM_FAIL", "BizObject.Save=0x80010108:after");
  ComRef agent = biz(u"AGENT");
  ASSERT_EQ(call(agent, u"New"), "");
  ComRef main = section(agent, u"MainDataSet");
  ASSERT_EQ(failure(put(main, u"CODE", "NEW")), "");
  ASSERT_EQ(failure(put(main, u"DESCRIPTION", "New agent")), "");
  EXPECT_EQ(call_member(agent, u"Save").hr, 0x80010108u);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM AGENT"), std::to_string(std::stoi(before) + 1));
  EXPECT_EQ(scalar("SELECT DESCRIPTION FROM AGENT WHERE CODE = 'NEW'"), "New agent");

  // Delete with :after removes the row before failing, which brings the count back to its starting
  // value.
  env_.set("TALLYRA_SIM_FAIL", "Delete=0x800706BA:after");
  EXPECT_EQ(call_member(agent, u"Delete").hr, 0x800706BAu);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM AGENT"), before);
}

TEST_F(BizObjectsTest, AFailureBeforeSaveStoresNothing) {
  const std::string before = scalar("SELECT COUNT(*) FROM AGENT");
  // Without :after the failure comes before anything is stored. Save reports Injected failure and
  // the count is unchanged.
  env_.set("TALLYRA_SIM_FAIL", "Save=0x80020009");
  ComRef agent = biz(u"AGENT");
  ASSERT_EQ(call(agent, u"New"), "");
  ASSERT_EQ(failure(put(section(agent, u"MainDataSet"), u"CODE", "NEW")), "");
  EXPECT_EQ(call(agent, u"Save"), "Injected failure");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM AGENT"), before);
}

}  // namespace
}  // namespace tallyra::sim
