// The record-type catalogue, its lookup and list_record_types.
#include <gtest/gtest.h>

#include "records/read_tools.h"
#include "records/record_types.h"

namespace tallyra {
namespace {

// The table pairs each input with the code it must resolve to. Surrounding white space is trimmed,
// including a tab, a no-break space (U+00A0) and an ideographic space (U+3000). The input is then
// upper-cased and must match a catalogue code exactly.
TEST(FindRecordTypeTest, TrimsAndUpperCasesBeforeAnExactMatch) {
  struct Case {
    const char* given;
    const char* found;  // nullptr: unknown, with the message below
    const char* message;
  };
  // An unknown input is echoed trimmed and upper-cased. So " ar_xx " is reported as AR_XX, and an
  // all-blank input leaves nothing between "type" and the period.
  const Case cases[] = {
      {"  sl_iv\t", "SL_IV", nullptr},
      {"Sl_Iv", "SL_IV", nullptr},
      {"\u00a0ar_customer\u3000", "AR_CUSTOMER", nullptr},
      {"\u017fl_iv", "SL_IV", nullptr},  // long s upper-cases to S
      {"st_ds", "ST_DS", nullptr},
      {"SL-IV", nullptr,
       "Unknown record type SL-IV. Use list_record_types to see the available types."},
      {" ar_xx ", nullptr,
       "Unknown record type AR_XX. Use list_record_types to see the available types."},
      {"  ", nullptr, "Unknown record type . Use list_record_types to see the available types."},
      {"SLIV", nullptr,
       "Unknown record type SLIV. Use list_record_types to see the available types."},
      {"SL_IV2", nullptr,
       "Unknown record type SL_IV2. Use list_record_types to see the available types."},
      {"\u200bSL_IV", nullptr,  // a zero-width space is no white space
       "Unknown record type \u200bSL_IV. Use list_record_types to see the available types."},
  };
  for (const Case& c : cases) {
    const Result<const RecordType*> found = find_record_type(c.given);
    if (c.found != nullptr) {
      ASSERT_TRUE(found.ok()) << c.given;
      EXPECT_EQ((*found)->code, c.found) << c.given;
    } else {
      ASSERT_FALSE(found.ok()) << c.given;
      // The message is compared whole, so any change to its wording or to the list_record_types
      // hint breaks these cases.
      EXPECT_EQ(found.error().text(), c.message) << c.given;
      // An unknown type is never an error that carries the is_com flag.
      EXPECT_FALSE(found.error().is_com());
    }
  }
}

TEST(FindRecordTypeTest, GivesTheTableEntryItself) {
  // Comparing addresses shows the lookup returns a pointer into RECORD_TYPES itself rather than a
  // copy. GL_JE is entry 39 of that table.
  EXPECT_EQ(*find_record_type("gl_je"), &RECORD_TYPES[39]);
}

TEST(RecordTypesTest, KindsAndDocumentLetters) {
  int documents = 0;
  for (const RecordType& type : RECORD_TYPES) {
    if (type.kind == RecordKind::kDocument) ++documents;
  }
  // Exactly 41 entries of RECORD_TYPES have the document kind, so adding or removing a document
  // type changes this count.
  EXPECT_EQ(documents, 41);
  EXPECT_EQ((*find_record_type("ST_ITEM"))->kind, RecordKind::kItem);
  EXPECT_EQ((*find_record_type("GL_ACC"))->kind, RecordKind::kMaster);
  // Both examples give the letters after the underscore: SL_QT gives "QT" and PH_PO gives "PO".
  EXPECT_EQ(doc_type_letters(**find_record_type("SL_QT")), "QT");
  EXPECT_EQ(doc_type_letters(**find_record_type("PH_PO")), "PO");
}

TEST(ListRecordTypesTest, FortyNineEntriesInCatalogueOrder) {
  const Json list = record_type_list();
  // The first eight entries (indices 0 to 7) are looked up by code; from index 8, SL_QT, entries
  // are looked up by document number.
  ASSERT_EQ(list.size(), 49u);
  EXPECT_EQ(list.front().dump(),
            R"({"record_type":"AR_CUSTOMER","label":"Customer","area":"Master data",)"
            R"("look_up_by":"code"})");
  EXPECT_EQ(list[7].dump(), R"({"record_type":"PROJECT","label":"Project","area":"Master data",)"
                            R"("look_up_by":"code"})");
  EXPECT_EQ(list[8].dump(), R"({"record_type":"SL_QT","label":"Quotation","area":"Sales",)"
                            R"("look_up_by":"document number"})");
  EXPECT_EQ(list[42].dump(),
            R"({"record_type":"GL_CB","label":"Cash book entry","area":"General ledger",)"
            R"("look_up_by":"document number"})");
  EXPECT_EQ(list.back().dump(),
            R"({"record_type":"ST_DS","label":"Stock disassembly","area":"Stock",)"
            R"("look_up_by":"document number"})");
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(list[i]["look_up_by"], "code");
  // Entries 25 and 32 show that party ledgers have areas of their own.
  EXPECT_EQ(list[25]["area"], "Customer (AR)");
  EXPECT_EQ(list[32]["area"], "Supplier (AP)");
}

}  // namespace
}  // namespace tallyra
