#include "params/schema.h"

#include <string>

#include <gtest/gtest.h>

#include "test_types.h"

namespace tallyra::params_test {
namespace {

const std::string kDraft = R"("$schema":"https://json-schema.org/draft/2020-12/schema")";

TEST(ParamsSchema, StatementParams) {
  EXPECT_EQ(
      params::schema<StatementParams>().dump(),
      R"({"type":"object","properties":{)"
      R"("party":{"$ref":"#/$defs/Party","description":"customer or supplier."},)"
      R"("code":{"type":"string","description":"Customer or supplier code, e.g. 300-A0001."},)"
      R"("date_from":{"type":"string","description":"YYYY-MM-DD, optional. Earlier movements )"
      R"(become the brought-forward balance.","default":""},)"
      R"("date_to":{"type":"string","description":"YYYY-MM-DD, optional; defaults to today.",)"
      R"("default":""}},)"
      R"("required":["party","code"],)"
      R"("$defs":{"Party":{"type":"string","enum":["customer","supplier"]}},)" +
          kDraft + "}");
}

TEST(ParamsSchema, AgingParams) {
  EXPECT_EQ(
      params::schema<AgingParams>().dump(),
      R"({"type":"object","properties":{)"
      R"("party":{"$ref":"#/$defs/Party","description":"customer (money owed to you) or )"
      R"(supplier (money you owe)."},)"
      R"("as_at":{"type":"string","description":"YYYY-MM-DD; defaults to today.","default":""},)"
      R"("code":{"type":"string","description":"Only this customer/supplier code (optional).",)"
      R"("default":""}},)"
      R"("required":["party"],)"
      R"("$defs":{"Party":{"type":"string","enum":["customer","supplier"]}},)" +
          kDraft + "}");
}

TEST(ParamsSchema, OutstandingParamsHasNoRequiredAndNoDefs) {
  EXPECT_EQ(
      params::schema<OutstandingParams>().dump(),
      R"({"type":"object","properties":{)"
      R"("customer_code":{"type":"string","description":"Only this customer code (optional).",)"
      R"("default":""},)"
      R"("as_of":{"type":"string","description":"YYYY-MM-DD; defaults to today. Drives the )"
      R"(overdue calculation.","default":""},)"
      R"("overdue_only":{"type":"boolean","default":false},)"
      R"("max_rows":{"type":"integer","format":"uint","minimum":0,"default":200}},)" +
          kDraft + "}");
}

TEST(ParamsSchema, RunQueryParams) {
  EXPECT_EQ(params::schema<RunQueryParams>().dump(),
            R"({"type":"object","properties":{)"
            R"("sql":{"type":"string","description":"A single Firebird SELECT statement."},)"
            R"("max_rows":{"type":"integer","format":"uint","minimum":0,"default":200}},)"
            R"("required":["sql"],)" +
                kDraft + "}");
}

TEST(ParamsSchema, EnumerationWithUnlistedDefaultIsABareReference) {
  EXPECT_EQ(params::schema<SalesSummaryParams>().dump(),
            R"({"type":"object","properties":{)"
            R"("date_from":{"type":"string","description":"YYYY-MM-DD"},)"
            R"("date_to":{"type":"string","description":"YYYY-MM-DD"},)"
            R"("group_by":{"$ref":"#/$defs/GroupBy"},)"
            R"("max_rows":{"type":"integer","format":"uint","minimum":0,"default":100}},)"
            R"("required":["date_from","date_to"],)"
            R"("$defs":{"GroupBy":{"type":"string","enum":["customer","month","item"]}},)" +
                kDraft + "}");
}

TEST(ParamsSchema, NestedRecordsMapsAndNullableReference) {
  EXPECT_EQ(
      params::schema<CreateRecordParams>().dump(),
      R"({"type":"object","properties":{)"
      R"("record_type":{"type":"string","description":"Type code."},)"
      R"("fields":{"type":"object","additionalProperties":true,)"
      R"("description":"Main record fields by name."},)"
      R"("lines":{"type":"array","items":{"type":"object","additionalProperties":true},)"
      R"("description":"Line items.","default":[]},)"
      R"("knock_off":{"type":"array","items":{"$ref":"#/$defs/KnockOffItem"},)"
      R"("description":"Documents to knock off."},)"
      R"("other_sections":{"type":"object","additionalProperties":true,)"
      R"("description":"Other sections.","default":{}},)"
      R"("preview":{"type":"boolean","description":"Preview only.","default":false},)"
      R"("copy_from":{"anyOf":[{"$ref":"#/$defs/CopyFrom"},{"type":"null"}],)"
      R"("description":"Copy from a document."}},)"
      R"("required":["record_type","fields"],)"
      R"("$defs":{)"
      R"("KnockOffItem":{"type":"object","properties":{)"
      R"("doc_no":{"type":"string","description":"Document number to knock off, e.g. IV-00012."},)"
      R"("amount":{"type":"number","format":"double"},)"
      R"("doc_type":{"type":["string","null"],"description":"Optional document type in the )"
      R"(knock-off list (IV, DN, CN, ...) when numbers clash.","default":null}},)"
      R"("required":["doc_no","amount"]},)"
      R"("CopyFrom":{"type":"object","properties":{)"
      R"("record_type":{"type":"string","description":"Record type of the source document, )"
      R"(e.g. SL_QT, SL_SO, SL_DO, PH_PO, PH_GR."},)"
      R"("doc_no":{"type":"string","description":"Source document number."}},)"
      R"("required":["record_type","doc_no"]}},)" +
          kDraft + "}");
}

TEST(ParamsSchema, NullableArrayJoinsNullToItsType) {
  EXPECT_EQ(params::schema<UpdateRecordParams>().dump(),
            R"({"type":"object","properties":{)"
            R"("record_type":{"type":"string"},)"
            R"("reference":{"type":"string","description":"Document number or code."},)"
            R"("fields":{"type":"object","additionalProperties":true,)"
            R"("description":"Fields to change.","default":{}},)"
            R"("replace_lines":{"type":["array","null"],)"
            R"("items":{"type":"object","additionalProperties":true},)"
            R"("description":"New lines.","default":null}},)"
            R"("required":["record_type","reference"],)" +
                kDraft + "}");
}

TEST(ParamsSchema, ArrayOfNestedRecordWithNumberDefaults) {
  EXPECT_EQ(params::schema<CreateInvoiceParams>().dump(),
            R"({"type":"object","properties":{)"
            R"("customer_code":{"type":"string"},)"
            R"("doc_date":{"type":"string","description":"YYYY-MM-DD"},)"
            R"("lines":{"type":"array","items":{"$ref":"#/$defs/InvoiceLine"}},)"
            R"("description":{"type":"string","default":"Sales"}},)"
            R"("required":["customer_code","doc_date","lines"],)"
            R"("$defs":{"InvoiceLine":{"type":"object","properties":{)"
            R"("description":{"type":"string"},)"
            R"("qty":{"type":"number","format":"double","default":1.0},)"
            R"("unit_price":{"type":"number","format":"double"},)"
            R"("item_code":{"type":"string","description":"Stock item code.","default":""},)"
            R"("account":{"type":"string","default":""},)"
            R"("tax":{"type":"string","default":""},)"
            R"("uom":{"type":"string","default":""}},)"
            R"("required":["description","unit_price"]}},)" +
                kDraft + "}");
}

TEST(ParamsSchema, NullableNumberAndListOfTexts) {
  EXPECT_EQ(params::schema<CreateCustomerParams>().dump(),
            R"({"type":"object","properties":{)"
            R"("code":{"type":"string","description":"Unique customer code, e.g. '300-A0002'."},)"
            R"("credit_limit":{"type":["number","null"],"format":"double","default":null},)"
            R"("address":{"type":"array","items":{"type":"string"},)"
            R"("description":"Up to 4 address lines.","default":[]}},)"
            R"("required":["code"],)" +
                kDraft + "}");
}

TEST(ParamsSchema, DefinitionsComeInFirstUseOrderAcrossNestingLevels) {
  EXPECT_EQ(params::schema<PlanParams>().dump(),
            R"({"type":"object","properties":{)"
            R"("windows":{"type":"array","items":{"$ref":"#/$defs/Window"}},)"
            R"("shift":{"$ref":"#/$defs/Offset","default":{"days":-1}},)"
            R"("group_by":{"$ref":"#/$defs/GroupBy","default":"month"}},)"
            R"("required":["windows"],)"
            R"("$defs":{)"
            R"("Window":{"type":"object","properties":{"start":{"$ref":"#/$defs/Offset"},)"
            R"("party":{"anyOf":[{"$ref":"#/$defs/Party"},{"type":"null"}]}},)"
            R"("required":["start"]},)"
            R"("Offset":{"type":"object","properties":{)"
            R"("days":{"type":"integer","format":"int64","default":-1}}},)"
            R"("Party":{"type":"string","enum":["customer","supplier"]},)"
            R"("GroupBy":{"type":"string","enum":["customer","month","item"]}},)" +
                kDraft + "}");
}

TEST(ParamsSchema, AnEnumerationAloneIsNoObjectSchema) {
  const Json schema = params::schema<Party>();
  EXPECT_EQ(schema.dump(), R"({"type":"string","enum":["customer","supplier"],)" + kDraft + "}");
  EXPECT_NE(schema["type"], "object");
}

TEST(ParamsSchema, SchemaNameIsTheDeclaredName) {
  EXPECT_EQ(params::schema_name<AgingParams>(), "AgingParams");
  EXPECT_EQ(params::schema_name<Party>(), "Party");
}

}  // namespace
}  // namespace tallyra::params_test
