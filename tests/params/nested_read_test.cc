// Reading nested records, arrays, nullable values, maps, numbers and larger enumerations.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "params/read.h"
#include "read_cases.h"

namespace tallyra::params_test {
namespace {

constexpr auto create_record = outcome<CreateRecordParams>;
constexpr auto update_record = outcome<UpdateRecordParams>;
constexpr auto create_invoice = outcome<CreateInvoiceParams>;
constexpr auto create_customer = outcome<CreateCustomerParams>;
constexpr auto sales_summary = outcome<SalesSummaryParams>;
constexpr auto plan = outcome<PlanParams>;

// A create_record argument object with the two required fields and `extra` after them.
std::string record_with(const std::string& extra) {
  return R"({"record_type":"SL_PM","fields":{})" + (extra.empty() ? "" : "," + extra) + "}";
}

// A create_sales_invoice argument object whose `lines` holds `line`.
std::string invoice_with(const std::string& line) {
  return R"({"customer_code":"C1","doc_date":"2024-01-01","lines":[)" + line + "]}";
}

TEST(ParamsNestedRead, MessagesOfRefusedArguments) {
  const std::vector<Case> cases = {
      {create_record, R"({})", "missing field `record_type`"},
      {create_record, R"({"record_type":"SL_IV"})", "missing field `fields`"},
      {create_record, R"({"fields":null})", "invalid type: null, expected a map"},
      {create_record, R"({"fields":[]})", "invalid type: sequence, expected a map"},
      {create_record, R"({"lines":{}})", "invalid type: map, expected a sequence"},
      {create_record, R"({"lines":[{},1]})", "invalid type: integer `1`, expected a map"},
      {create_record, R"({"lines":5})", "invalid type: integer `5`, expected a sequence"},
      {create_record, record_with(R"("preview":"true")"),
       "invalid type: string \"true\", expected a boolean"},
      {create_record, record_with(R"("Preview":5,"Fields":null)"), "accepted"},
      // A nullable nested record: null is none; its array form has one element per field.
      {create_record, record_with(R"("copy_from":null)"), "accepted"},
      {create_record, record_with(R"("copy_from":"QT-1")"),
       "invalid type: string \"QT-1\", expected struct CopyFrom"},
      {create_record, record_with(R"("copy_from":["SL_QT","QT-1"])"), "accepted"},
      {create_record, record_with(R"("copy_from":["SL_QT"])"),
       "invalid length 1, expected struct CopyFrom with 2 elements"},
      {create_record, record_with(R"("copy_from":[])"),
       "invalid length 0, expected struct CopyFrom with 2 elements"},
      {create_record, record_with(R"("copy_from":["SL_QT","QT-1","x"])"),
       "invalid length 3, expected fewer elements in array"},
      {create_record, record_with(R"("copy_from":["SL_QT",1,"x"])"),
       "invalid type: integer `1`, expected a string"},
      {create_record, record_with(R"("copy_from":{"record_type":"SL_QT"})"),
       "missing field `doc_no`"},
      {create_record, record_with(R"("copy_from":{"doc_no":1})"),
       "invalid type: integer `1`, expected a string"},
      // An array of nested records.
      {create_record, record_with(R"("knock_off":{})"), "invalid type: map, expected a sequence"},
      {create_record, record_with(R"("knock_off":[5])"),
       "invalid type: integer `5`, expected struct KnockOffItem"},
      {create_record, record_with(R"("knock_off":[{"doc_no":"IV-1","amount":"100"}])"),
       "invalid type: string \"100\", expected f64"},
      {create_record, record_with(R"("knock_off":[{"doc_no":"IV-1","amount":null}])"),
       "invalid type: null, expected f64"},
      {create_record, record_with(R"("knock_off":[{"doc_no":"IV-1"}])"), "missing field `amount`"},
      {create_record, record_with(R"("knock_off":[{"amount":1}])"), "missing field `doc_no`"},
      {create_record, record_with(R"("knock_off":[{"doc_no":"IV-1","amount":1,"doc_type":2}])"),
       "invalid type: integer `2`, expected a string"},
      {create_record, record_with(R"("knock_off":[["IV-1"]])"),
       "invalid length 1, expected struct KnockOffItem with 3 elements"},
      {create_record, record_with(R"("knock_off":[["IV-1",1,null,"x"]])"),
       "invalid length 4, expected fewer elements in array"},
      {create_record, record_with(R"("knock_off":[["IV-1",1],["IV-2",2,"DN"]])"), "accepted"},
      // A nullable array.
      {update_record, R"({"record_type":"SL_IV","reference":"IV-1","replace_lines":null})",
       "accepted"},
      {update_record, R"({"replace_lines":[{},[]]})", "invalid type: sequence, expected a map"},
      {update_record, R"({"replace_lines":"x"})",
       "invalid type: string \"x\", expected a sequence"},
      // Array form with defaulted fields in between required ones.
      {create_invoice, invoice_with(R"("Service")"),
       "invalid type: string \"Service\", expected struct InvoiceLine"},
      {create_invoice, invoice_with(R"(["Service"])"),
       "invalid length 1, expected struct InvoiceLine with 7 elements"},
      {create_invoice, invoice_with(R"(["Service",2])"),
       "invalid length 2, expected struct InvoiceLine with 7 elements"},
      {create_invoice, invoice_with(R"(["Service",2,100])"), "accepted"},
      {create_invoice, invoice_with(R"(["Service",2,100,"I","A","T","U"])"), "accepted"},
      {create_invoice, invoice_with(R"(["Service",2,100,"I","A","T","U","x"])"),
       "invalid length 8, expected fewer elements in array"},
      {create_invoice, invoice_with(R"({"description":"Service","unit_price":1},{"qty":1})"),
       "missing field `description`"},
      {create_invoice, invoice_with(R"({"description":"Service","qty":"2"})"),
       "invalid type: string \"2\", expected f64"},
      {create_invoice, R"({"customer_code":"C1","doc_date":"2024-01-01"})",
       "missing field `lines`"},
      // Nullable numbers and lists of texts.
      {create_customer, R"({"code":"C","credit_limit":"5000"})",
       "invalid type: string \"5000\", expected f64"},
      {create_customer, R"({"code":"C","credit_limit":null})", "accepted"},
      {create_customer, R"({"code":"C","address":null})",
       "invalid type: null, expected a sequence"},
      {create_customer, R"({"code":"C","address":["a",1]})",
       "invalid type: integer `1`, expected a string"},
      {create_customer, R"({"company_name":null,"Code":"C"})", "missing field `code`"},
      // An enumeration of three words.
      {sales_summary, R"({"date_from":"a","date_to":"b","group_by":"Month"})",
       "unknown variant `Month`, expected one of `customer`, `month`, `item`"},
      {sales_summary, R"({"date_from":"a","date_to":"b","group_by":{"item":null}})", "accepted"},
      {sales_summary, R"({})", "missing field `date_from`"},
      // Nesting two levels deep, signed integers, and a nullable enumeration.
      {plan, R"({"windows":[{"start":{"days":-3}},{"start":[]}]})", "accepted"},
      {plan, R"({"windows":[{"start":{"days":1.0}}]})",
       "invalid type: floating point `1.0`, expected i64"},
      {plan, R"({"windows":[{"start":{"days":9223372036854775808}}]})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {plan, R"({"windows":[{"start":{},"party":"x"}]})",
       "unknown variant `x`, expected `customer` or `supplier`"},
      {plan, R"({"windows":[{"party":null}]})", "missing field `start`"},
      {plan, R"({"windows":[],"shift":7})", "invalid type: integer `7`, expected struct Offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(c.read(c.arguments), c.expected);
  }
}

TEST(ParamsNestedRead, NestedValuesArriveInOrder) {
  const Result<CreateRecordParams> read = params::read<CreateRecordParams>(Json::parse(
      R"({"fields":{"DOCDATE":"2025-07-01","CODE":"300-A0001"},"record_type":"AR_PM",)"
      R"("lines":[{"QTY":2,"B":null}],)"
      R"("knock_off":[{"doc_type":null,"amount":100,"doc_no":"IV-1"},["IV-2",2.5,"DN"]],)"
      R"("copy_from":["SL_QT","QT-1"]})"));
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_EQ(read->record_type, "AR_PM");
  EXPECT_EQ(read->fields.dump(), R"({"DOCDATE":"2025-07-01","CODE":"300-A0001"})");
  ASSERT_EQ(read->lines.size(), 1u);
  EXPECT_EQ(read->lines[0].dump(), R"({"QTY":2,"B":null})");
  ASSERT_EQ(read->knock_off.size(), 2u);
  EXPECT_EQ(read->knock_off[0].doc_no, "IV-1");
  EXPECT_EQ(read->knock_off[0].amount, 100.0);
  EXPECT_FALSE(read->knock_off[0].doc_type.has_value());
  EXPECT_EQ(read->knock_off[1].doc_no, "IV-2");
  EXPECT_EQ(read->knock_off[1].amount, 2.5);
  EXPECT_EQ(read->knock_off[1].doc_type, "DN");
  EXPECT_EQ(read->other_sections, Json::object());
  EXPECT_FALSE(read->preview);
  ASSERT_TRUE(read->copy_from.has_value());
  EXPECT_EQ(read->copy_from->record_type, "SL_QT");
  EXPECT_EQ(read->copy_from->doc_no, "QT-1");
}

TEST(ParamsNestedRead, AbsentOrNullOptionalValuesAreNone) {
  const Result<CreateRecordParams> absent =
      params::read<CreateRecordParams>(Json::parse(record_with("")));
  ASSERT_TRUE(absent.ok());
  EXPECT_TRUE(absent->lines.empty());
  EXPECT_TRUE(absent->knock_off.empty());
  EXPECT_FALSE(absent->copy_from.has_value());

  const Result<UpdateRecordParams> empty_lines = params::read<UpdateRecordParams>(
      Json::parse(R"({"record_type":"SL_IV","reference":"IV-1","replace_lines":[]})"));
  ASSERT_TRUE(empty_lines.ok());
  ASSERT_TRUE(empty_lines->replace_lines.has_value());
  EXPECT_TRUE(empty_lines->replace_lines->empty());

  const Result<CreateCustomerParams> customer =
      params::read<CreateCustomerParams>(Json::parse(R"({"code":"C","credit_limit":null})"));
  ASSERT_TRUE(customer.ok());
  EXPECT_FALSE(customer->credit_limit.has_value());
}

TEST(ParamsNestedRead, ArrayFormFillsTrailingDefaults) {
  const Result<CreateInvoiceParams> read =
      params::read<CreateInvoiceParams>(Json::parse(invoice_with(R"(["Service",2,100,"ITEM"])")));
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->lines.size(), 1u);
  const InvoiceLine& line = read->lines[0];
  EXPECT_EQ(line.description, "Service");
  EXPECT_EQ(line.qty, 2.0);
  EXPECT_EQ(line.unit_price, 100.0);
  EXPECT_EQ(line.item_code, "ITEM");
  EXPECT_EQ(line.uom, "");
  EXPECT_EQ(read->description, "Sales");
}

TEST(ParamsNestedRead, NumbersBecomeDoubles) {
  const Result<CreateCustomerParams> read = params::read<CreateCustomerParams>(
      Json::parse(R"({"code":"C","credit_limit":5000,"address":["","b"]})"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->credit_limit, 5000.0);
  EXPECT_EQ(read->address, (std::vector<std::string>{"", "b"}));

  const Result<CreateCustomerParams> negative =
      params::read<CreateCustomerParams>(Json::parse(R"({"code":"C","credit_limit":-0.5})"));
  ASSERT_TRUE(negative.ok());
  EXPECT_EQ(negative->credit_limit, -0.5);
}

TEST(ParamsNestedRead, NonFiniteNumbersBuiltInCodeAreRefused) {
  Json arguments = Json::object();
  arguments["code"] = "C";
  arguments["credit_limit"] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(params::read<CreateCustomerParams>(arguments).error().text(),
            "invalid value: floating point `inf`, expected f64");
}

TEST(ParamsNestedRead, EnumerationAndRecordDefaults) {
  const Result<SalesSummaryParams> summary = params::read<SalesSummaryParams>(
      Json::parse(R"({"date_from":"2024-01-01","date_to":"2024-12-31"})"));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->group_by, GroupBy::kCustomer);
  EXPECT_EQ(summary->max_rows, 100u);

  const Result<PlanParams> read =
      params::read<PlanParams>(Json::parse(R"({"windows":[{"start":{},"party":"supplier"}]})"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->windows[0].start.days, -1);
  EXPECT_EQ(read->windows[0].party, Party::kSupplier);
  EXPECT_EQ(read->shift.days, -1);
  EXPECT_EQ(read->group_by, GroupBy::kMonth);
}

}  // namespace
}  // namespace tallyra::params_test
