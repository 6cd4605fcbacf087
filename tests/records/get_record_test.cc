// get_record, describe_record_type and list_record_types on the stand-in's demo company.
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "record_fixture.h"

namespace tallyra::records_test {
namespace {

class GetRecordTest : public RecordTest {};

// `golden` with each "@NAME@" replaced by its text.
std::string filled(std::string golden,
                   const std::vector<std::pair<std::string, std::string>>& with) {
  // Each placeholder is replaced at every occurrence, searching again from the start each time;
  // for example, "@DOCKEY@" appears twice in the invoice text and both occurrences are filled. A
  // replacement must not contain its own placeholder, or the search would never end.
  for (const auto& [name, text] : with) {
    for (auto at = golden.find(name); at != std::string::npos; at = golden.find(name)) {
      golden.replace(at, name.size(), text);
    }
  }
  return golden;
}

TEST_F(GetRecordTest, CustomerAsCompactJsonInFieldOrder) {
  // The demo company's dates, and so its balances, follow today's date.
  const std::vector<Json> dates = query(
      "SELECT CREATIONDATE, LASTMODIFIED, OUTSTANDING FROM AR_CUSTOMER "
      "WHERE CODE = '300-A0001'");
  // The ASSERT stops the test before dates[0] is read from an empty result.
  ASSERT_EQ(dates.size(), 1u);
  // Raw strings with the j delimiter let the JSON's quotes and parentheses stand unescaped, and
  // the pieces join into one string. The two dates are spliced in as their stored text, while
  // OUTSTANDING goes through dump, so it appears as a bare JSON number.
  const std::string golden = filled(
      R"j({"record_type":"AR_CUSTOMER","main":{"CODE":"300-A0001","CONTROLACCOUNT":"300-00)j"
      R"j(0","COMPANYNAME":"Aneka Kedai Runcit Sdn. Bhd.","AREA":"KL","AGENT":"LIM","CREDI)j"
      R"j(TTERM":"30 Days","CREDITLIMIT":20000,"OVERDUELIMIT":0,"CURRENCYCODE":"MYR","OUTS)j"
      R"j(TANDING":@OUTSTANDING@,"ALLOWEXCEEDCREDITLIMIT":false,"STATUS":"A","BRN":"20180102345)j"
      R"j(6 (1281234-A)","TIN":"C21234567080","CREATIONDATE":"@CREATED@","LASTMODIFIED":"@)j"
      R"j(MODIFIED@"},"cdsBranch":[{"DTLKEY":61,"CODE":"300-A0001","BRANCHTYPE":"B","BRANC)j"
      R"j(HNAME":"BILLING","ADDRESS1":"No. 8, Jalan Tun Razak","ADDRESS2":"Kampung Baru",")j"
      R"j(POSTCODE":"50400","CITY":"Kuala Lumpur","STATE":"W.P. Kuala Lumpur","COUNTRY":"M)j"
      R"j(alaysia","ATTENTION":"Encik Azman","PHONE1":"03-2691 4411","EMAIL":"azman@aneka.)j"
      R"j(example.my"}]})j",
      {{"@CREATED@", dates[0]["CREATIONDATE"]},
       {"@MODIFIED@", dates[0]["LASTMODIFIED"]},
       {"@OUTSTANDING@", dates[0]["OUTSTANDING"].dump()}});
  // The code in another case with blanks around it: trimmed and upper-cased, it opens the record.
  EXPECT_EQ(text("get_record", {{"record_type", " ar_customer "}, {"reference", " 300-a0001 "}}),
            golden);
}

TEST_F(GetRecordTest, DocumentWithItsLinesAsCompactJson) {
  // An invoice of its own: the demo company's year of trading ends today, so what its invoices
  // hold, and their keys, change with the date.
  const Json created = value(
      "create_record",
      {{"record_type", "SL_IV"},
       {"fields", {{"CODE", "300-A0001"}, {"DOCDATE", "2026-01-12"}, {"DESCRIPTION", "Sales"}}},
       {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 81}, {"UNITPRICE", 22.9}}})}});
  const std::string doc_no = created["DOCNO"];
  // Joining header to detail and asserting one row checks that the invoice has exactly the one
  // line it was created with, and yields both keys for the golden text.
  const std::vector<Json> keys = query(
      "SELECT i.DOCKEY, d.DTLKEY FROM SL_IV i JOIN SL_IVDTL d ON d.DOCKEY = i.DOCKEY WHERE "
      "i.DOCNO = '" +
      doc_no + "'");
  ASSERT_EQ(keys.size(), 1u);
  std::string lower = doc_no;
  // Each char is cast to unsigned char before tolower, because a negative char value is undefined
  // input for it.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The number in lower case: its upper-cased form opens the document.
  const std::string got = text("get_record", {{"record_type", "SL_IV"}, {"reference", lower}});
  // DOCAMT 1854.9 is 81 × 22.9 with no tax, and the single line takes SEQ 1000; POSTDATE and
  // TAXDATE follow DOCDATE because neither was given.
  EXPECT_EQ(
      got,
      filled(
          R"j({"record_type":"SL_IV","main":{"DOCKEY":@DOCKEY@,"DOCNO":"@DOCNO@","DOCDATE":)j"
          R"j("2026-01-12","POSTDATE":"2026-01-12","TAXDATE":"2026-01-12","CODE":"300-A0001",)j"
          R"j("COMPANYNAME":"Aneka Kedai Runcit Sdn. Bhd.","ADDRESS1":"No. 8, Jalan Tun Razak",)j"
          R"j("ADDRESS2":"Kampung Baru","POSTCODE":"50400","CITY":"Kuala Lumpur","STATE":"W.P.)j"
          R"j( Kuala Lumpur","COUNTRY":"Malaysia","PHONE1":"03-2691 4411","ATTENTION":"Encik Az)j"
          R"j(man","AGENT":"LIM","AREA":"KL","TERMS":"30 Days","DESCRIPTION":"Sales","PROJECT":)j"
          R"j("----","CURRENCYCODE":"MYR","CURRENCYRATE":1,"DOCAMT":1854.9,"LOCALDOCAMT":1854.9,)j"
          R"j("CANCELLED":false,"TRANSFERABLE":true},"cdsDocDetail":[{"DTLKEY":@DTLKEY@,"DOCKE)j"
          R"j(Y":@DOCKEY@,"SEQ":1000,"ITEMCODE":"RICE-5KG","DESCRIPTION":"Fragrant Rice 5kg","A)j"
          R"j(CCOUNT":"500-000","UOM":"BAG","RATE":1,"QTY":81,"SQTY":81,"SUOMQTY":0,"UNITPRICE)j"
          R"j(":22.9,"UNITCOST":18.5,"DISCAMT":0,"TAXAMT":0,"LOCALTAXAMT":0,"TAXABLEAMT":0,"EXE)j"
          R"j(MPTED_TAXAMT":0,"AMOUNT":1854.9,"LOCALAMOUNT":1854.9,"TRANSFERABLE":true}]})j",
          {{"@DOCNO@", doc_no},
           {"@DOCKEY@", keys[0]["DOCKEY"].dump()},
           {"@DTLKEY@", keys[0]["DTLKEY"].dump()}}));
}

// The record type is trimmed and matched in any case ("sl_iv"), but "SL-IV" is unknown. The
// message shows the trimmed reference, so an all-blank reference leaves an empty name between two
// spaces, and a quote in "O'HARA" is shown as given.
TEST_F(GetRecordTest, RefusalsAndMissingRecords) {
  EXPECT_EQ(error_text("get_record", {{"record_type", "SL-IV"}, {"reference", "x"}}),
            "Unknown record type SL-IV. Use list_record_types to see the available types.");
  EXPECT_EQ(error_text("get_record", {{"record_type", "sl_iv"}, {"reference", "  x1 "}}),
            "Sales invoice x1 was not found");
  EXPECT_EQ(error_text("get_record", {{"record_type", "SL_IV"}, {"reference", "   "}}),
            "Sales invoice  was not found");
  EXPECT_EQ(error_text("get_record", {{"record_type", "AR_CUSTOMER"}, {"reference", "O'HARA"}}),
            "Customer O'HARA was not found");
  EXPECT_EQ(error_text("get_record", {{"record_type", "ST_ITEM"}, {"reference", "no-such"}}),
            "Stock item no-such was not found");
}

// The parameters are checked before any lookup. With only reference given, as null, its type error
// is reported ahead of the missing record_type.
TEST_F(GetRecordTest, ArgumentErrors) {
  const std::pair<Json, const char*> cases[] = {
      {Json::object(), "failed to deserialize parameters: missing field `record_type`"},
      {{{"record_type", "SL_IV"}}, "failed to deserialize parameters: missing field `reference`"},
      {{{"record_type", "SL_IV"}, {"reference", 12}},
       "failed to deserialize parameters: invalid type: integer `12`, expected a string"},
      {{{"reference", nullptr}},
       "failed to deserialize parameters: invalid type: null, expected a string"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_EQ(error_text("get_record", arguments), message) << arguments.dump();
  }
}

// A missing required key is reported ahead of an unknown one; only when both required keys are
// present is `fields` refused, with the list of expected keys.
TEST_F(GetRecordTest, AKeyItDoesNotHaveIsRefusedAfterTheOthers) {
  EXPECT_EQ(error_text("get_record",
                       {{"record_type", "AREA"}, {"reference", "kl"}, {"fields", Json::object()}}),
            "failed to deserialize parameters: unknown field `fields`, expected `record_type` or "
            "`reference`");
  EXPECT_EQ(error_text("get_record", {{"fields", Json::object()}, {"record_type", "AREA"}}),
            "failed to deserialize parameters: missing field `reference`");
}

// The first payment by DOCKEY is taken; the test needs the cdsKnockOff section to be present, and
// every row in it must be marked KNOCKOFF true.
TEST_F(GetRecordTest, KnockOffRowsOnlyWhenKnockedOff) {
  const std::vector<Json> payments = query("SELECT FIRST 1 DOCNO FROM AR_PM ORDER BY DOCKEY");
  ASSERT_FALSE(payments.empty());
  const std::string doc_no = payments[0]["DOCNO"];
  const Json got = value("get_record", {{"record_type", "AR_PM"}, {"reference", doc_no}});
  ASSERT_TRUE(got.contains("cdsKnockOff")) << got.dump();
  for (const Json& row : got["cdsKnockOff"]) EXPECT_EQ(row["KNOCKOFF"], true) << row.dump();
}

// Describe upper-cases "sl_qt", names the header section "MainDataSet" rather than get_record's
// "main", and leaves out sections and fields starting with "sds" as well as any field whose word
// is "internal".
TEST_F(GetRecordTest, DescribeListsSettableFieldsPerSection) {
  const Json got = value("describe_record_type", {{"record_type", "sl_qt"}});
  EXPECT_EQ(got["record_type"], "SL_QT");
  EXPECT_EQ(got["label"], "Quotation");
  ASSERT_TRUE(got["sections"].contains("MainDataSet")) << got.dump();
  EXPECT_TRUE(got["sections"].contains("cdsDocDetail"));
  EXPECT_FALSE(got["sections"].contains("main"));
  for (const auto& [section, fields] : got["sections"].items()) {
    EXPECT_FALSE(section.starts_with("sds"));
    for (const auto& [field, word] : fields.items()) {
      EXPECT_FALSE(field.starts_with("sds"));
      EXPECT_NE(word, "internal");
    }
  }
  EXPECT_EQ(got["sections"]["MainDataSet"]["DOCDATE"], "date");
  EXPECT_EQ(got["sections"]["MainDataSet"]["DOCNO"], "text");
  EXPECT_EQ(got["sections"]["MainDataSet"]["CANCELLED"], "boolean");
  // The exact AREA text also pins the order of fields within a section.
  EXPECT_EQ(text("describe_record_type", {{"record_type", "AREA"}}),
            R"({"record_type":"AREA","label":"Area","sections":{"MainDataSet":{"CODE":"text",)"
            R"("DESCRIPTION":"text","ISACTIVE":"boolean"}}})");
}

// The unexpected record_type argument is ignored here, unlike get_record's refusal of a key it
// does not have; SL_IV is the twelfth of the 49 types.
TEST_F(GetRecordTest, ListRecordTypesIgnoresItsArguments) {
  const Json got = value("list_record_types", {{"record_type", "SL_IV"}});
  ASSERT_EQ(got.size(), 49u);
  EXPECT_EQ(got[11]["record_type"], "SL_IV");
}

}  // namespace
}  // namespace tallyra::records_test
