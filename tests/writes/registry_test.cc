// The posting tools as tools/list shows them, and the arguments their routes refuse before any
// job is queued.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "writes_fixture.h"

namespace tallyra::writes_test {
namespace {

// The annotation tail every posting tool's record ends with: not read-only, not destructive, not
// idempotent, closed world. Its last two braces close both the annotations object and the whole
// tool record, so each expected record must append it last.
constexpr const char* kHints =
    R"("annotations":{"readOnlyHint":false,"destructiveHint":false,"idempotentHint":false,)"
    R"("openWorldHint":false}})";
// The schema of an optional free-text property, a string that defaults to empty. The records below
// splice it in for every such property, so a change to how optional strings are described is made
// here once.
constexpr const char* kText = R"({"type":"string","default":""})";

// Builds a fresh registry on each call and returns the named tool's record as compact JSON text.
// The comparisons are therefore exact strings, and property order, spacing and escaping all
// matter.
std::string record_of(const std::string& name) {
  const ToolRegistry registry = build_registry({posting_tools()}, true, true);
  const ToolRoute* route = registry.find(name);
  // An absent tool yields "missing" instead of dereferencing a null route, so the comparison fails
  // with readable text.
  return route == nullptr ? std::string("missing") : tool_record_json(route->tool).dump();
}

// Only code and company_name are required here. credit_limit is the one property that accepts
// null, and it defaults to null. address defaults to an empty array, and every other free-text
// field defaults to empty.
TEST(PostingToolRecords, CreateCustomer) {
  const std::string t(kText);
  EXPECT_EQ(
      record_of("create_customer"),
      R"({"name":"create_customer","description":"Create a customer (AR_CUSTOMER) with a )"
      R"(billing address. code must be unique, e.g. '300-A0002'. credit_term must exist in )"
      R"(TERMS (e.g. '30 Days').","inputSchema":{"type":"object","properties":{)"
      R"("code":{"type":"string","description":"Unique customer code, e.g. '300-A0002'."},)"
      R"("company_name":{"type":"string"},)"
      R"("credit_term":{"type":"string","description":"Must exist in TERMS, e.g. '30 Days'.",)"
      R"("default":""},)"
      R"("credit_limit":{"type":["number","null"],"format":"double","default":null},)"
      R"("area":)" +
          t + R"(,"agent":)" + t + R"(,"brn":)" + t + R"(,"tin":)" + t +
          R"(,"address":{"type":"array","items":{"type":"string"},)"
          R"("description":"Up to 4 address lines.","default":[]},)"
          R"("postcode":)" +
          t + R"(,"city":)" + t + R"(,"state":)" + t + R"(,"phone":)" + t + R"(,"email":)" + t +
          R"(,"attention":)" + t +
          R"(},"required":["code","company_name"],"additionalProperties":false,)"
          R"("$schema":"https://json-schema.org/draft/2020-12/schema",)"
          R"("title":"CreateCustomerParams"},)" +
          kHints);
}

// Invoice lines are described once under $defs and referenced from the lines array. The nested
// InvoiceLine schema carries its own required list and also refuses unknown properties.
TEST(PostingToolRecords, CreateSalesInvoice) {
  const std::string t(kText);
  EXPECT_EQ(
      record_of("create_sales_invoice"),
      R"({"name":"create_sales_invoice","description":"Create and post a sales invoice (SL_IV), )"
      R"(which also posts to AR and the GL. doc_no empty = next number from Tallyra's )"
      R"(numbering. doc_date is YYYY-MM-DD.","inputSchema":{"type":"object","properties":{)"
      R"("customer_code":{"type":"string"},)"
      R"("doc_date":{"type":"string","description":"YYYY-MM-DD"},)"
      R"("lines":{"type":"array","items":{"$ref":"#/$defs/InvoiceLine"}},)"
      R"("description":{"type":"string","default":"Sales"},)"
      R"("doc_no":{"type":"string","description":"Leave empty for Tallyra's next number.",)"
      R"("default":""},)"
      R"("doc_ref":)" +
          t +
          R"(},"required":["customer_code","doc_date","lines"],"additionalProperties":false,)"
          R"("$defs":{"InvoiceLine":{"type":"object","properties":{)"
          R"("description":{"type":"string"},)"
          R"("qty":{"type":"number","format":"double","default":1.0},)"
          R"("unit_price":{"type":"number","format":"double"},)"
          R"("item_code":{"type":"string","description":"Stock item code; leave empty for a )"
          R"(non-stock line.","default":""},)"
          R"("account":{"type":"string","description":"Sales GL account; defaults from the item )"
          R"(when item_code is given.","default":""},)"
          R"("tax":{"type":"string","description":"Tax code from the TAX table, e.g. 'TAX 10%'; )"
          R"(empty for none.","default":""},)"
          R"("uom":)" +
          t +
          R"(},"required":["description","unit_price"],"additionalProperties":false}},)"
          R"("$schema":"https://json-schema.org/draft/2020-12/schema",)"
          R"("title":"CreateInvoiceParams"},)" +
          kHints);
}

// knock_off, unlike the other optional properties, has no default but is still left out of
// required. KnockOff entries require both invoice_no and amount.
TEST(PostingToolRecords, CreateCustomerPayment) {
  const std::string t(kText);
  EXPECT_EQ(
      record_of("create_customer_payment"),
      R"({"name":"create_customer_payment","description":"Record a customer payment (AR_PM) )"
      R"(and optionally knock it off against invoices. payment_method is a code from PMMETHOD )"
      R"((the bank/cash GL account, e.g. '310-001'). Knock-off amounts must not exceed the )"
      R"(payment amount or each invoice's outstanding.","inputSchema":{"type":"object",)"
      R"("properties":{"customer_code":{"type":"string"},)"
      R"("doc_date":{"type":"string","description":"YYYY-MM-DD"},)"
      R"("amount":{"type":"number","format":"double"},)"
      R"("payment_method":{"type":"string","description":"Code from PMMETHOD (the bank/cash )"
      R"(GL account, e.g. '310-001')."},)"
      R"("knock_off":{"type":"array","items":{"$ref":"#/$defs/KnockOff"},"description":)"
      R"("Invoices to knock off; amounts must not exceed the payment or each invoice's )"
      R"(outstanding."},)"
      R"("description":{"type":"string","default":"Payment received"},)"
      R"("cheque_or_ref":)" +
          t +
          R"(,"doc_no":{"type":"string","description":"Leave empty for Tallyra's next number.",)"
          R"("default":""}},"required":["customer_code","doc_date","amount","payment_method"],"additionalProperties":false,)"
          R"("$defs":{"KnockOff":{"type":"object","properties":{"invoice_no":{"type":"string"},)"
          R"("amount":{"type":"number","format":"double"}},"required":["invoice_no","amount"],"additionalProperties":false}},)"
          R"("$schema":"https://json-schema.org/draft/2020-12/schema",)"
          R"("title":"CreatePaymentParams"},)" +
          kHints);
}

// Checks the registry's full tool list and that its schemas are shared rather than rebuilt.
TEST(PostingToolRecords, TheListHoldsTheThreeToolsAndSharesEachSchema) {
  const ToolRegistry registry = build_registry({posting_tools()}, true, true);
  std::vector<std::string> names;
  // routes() is walked in the registry's own order. The expected names put create_customer_payment
  // before create_sales_invoice, which is alphabetical order, not the order the tools are declared
  // in.
  for (const auto& [name, route] : registry.routes()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"create_customer", "create_customer_payment",
                                             "create_sales_invoice"}));
  // Two separately built registries must hand out the same schema pointer. This holds only if the
  // invoice schema is built once and shared, not made anew by each build.
  EXPECT_EQ(registry.find("create_sales_invoice")->tool.input_schema.get(),
            build_registry({posting_tools()}, true, true)
                .find("create_sales_invoice")
                ->tool.input_schema.get());
}

// Adds nothing to PostingTest; it only gives these tests their own suite name.
class ArgumentTest : public PostingTest {};

TEST_F(ArgumentTest, ArgumentsThatDoNotReadAreRefusedBeforeAnythingIsQueued) {
  // A valid invoice line, used where a case needs one good line next to a bad one.
  const Json line = {{"description", "Service"}, {"unit_price", 100}};
  struct Case {
    const char* tool;
    Json arguments;
    const char* reader_message;
  };
  // This base has no lines, so each invoice case adds them through with().
  const Json invoice = {{"customer_code", "300-A0001"}, {"doc_date", "2026-12-01"}};
  // Takes base by value, so every call edits a copy and the shared bases stay as they are. Nesting
  // with(with(...)) sets two keys.
  auto with = [](Json base, const char* key, Json value) {
    base[key] = std::move(value);
    return base;
  };
  const Json payment = {{"customer_code", "300-A0001"},
                        {"doc_date", "2026-12-01"},
                        {"amount", 10},
                        {"payment_method", "310-001"}};
  // Keys are matched case-sensitively, so "Code" leaves code missing. A number given as a string
  // is refused rather than converted. An explicit null is refused even where the field has a
  // default. A line may also be an array of its seven fields in declaration order: two elements
  // are too few and eight too many. A knock-off array likewise needs exactly its two fields.
  const std::vector<Case> cases = {
      {"create_customer", Json::object(), "missing field `code`"},
      {"create_customer", {{"Code", "X"}, {"company_name", "Y"}}, "missing field `code`"},
      {"create_customer", {{"company_name", nullptr}}, "invalid type: null, expected a string"},
      {"create_customer",
       {{"code", "X"}, {"company_name", "Y"}, {"credit_limit", "5000"}},
       R"(invalid type: string "5000", expected f64)"},
      {"create_customer",
       {{"code", "X"}, {"company_name", "Y"}, {"address", nullptr}},
       "invalid type: null, expected a sequence"},
      {"create_customer",
       {{"code", "X"}, {"company_name", "Y"}, {"address", {"a", 1}}},
       "invalid type: integer `1`, expected a string"},
      {"create_sales_invoice", with(invoice, "lines", Json::array({"Service"})),
       R"(invalid type: string "Service", expected struct InvoiceLine)"},
      {"create_sales_invoice", with(invoice, "lines", Json::array({Json::array({"Service", 1})})),
       "invalid length 2, expected struct InvoiceLine with 7 elements"},
      {"create_sales_invoice",
       with(invoice, "lines", Json::array({Json::array({"S", 1, 2, "", "", "", "", ""})})),
       "invalid length 8, expected fewer elements in array"},
      {"create_sales_invoice", with(invoice, "lines", {line, {{"description", "Goods"}}}),
       "missing field `unit_price`"},
      {"create_sales_invoice",
       with(invoice, "lines", {{{"description", "S"}, {"unit_price", 1}, {"qty", nullptr}}}),
       "invalid type: null, expected f64"},
      {"create_sales_invoice", with(with(invoice, "lines", {line}), "description", nullptr),
       "invalid type: null, expected a string"},
      {"create_customer_payment", with(payment, "knock_off", Json::array({Json::array({"IV-1"})})),
       "invalid length 1, expected struct KnockOff with 2 elements"},
      {"create_customer_payment",
       with(payment, "knock_off", Json::array({Json::array({"IV-1", 1, 2})})),
       "invalid length 3, expected fewer elements in array"},
      {"create_customer_payment", with(payment, "knock_off", nullptr),
       "invalid type: null, expected a sequence"},
      {"create_customer_payment", with(payment, "amount", "10"),
       R"(invalid type: string "10", expected f64)"},
  };
  // Snapshot of the written tables. It is compared after the loop, so any case that queued a write
  // would show up as a change.
  const std::vector<std::int64_t> before = written_tables();
  for (const Case& c : cases) {
    // Each refusal is the reader's own message behind one fixed prefix. The streamed tool name and
    // arguments identify which case failed.
    EXPECT_EQ(error_text(c.tool, c.arguments),
              std::string("failed to deserialize parameters: ") + c.reader_message)
        << c.tool << " " << c.arguments.dump();
  }
  EXPECT_EQ(written_tables(), before);
}

// These arguments all read correctly, so each refusal here comes from the tool's own checks.
TEST_F(ArgumentTest, TheToolsOwnChecksAnswerBeforeAnythingIsQueued) {
  const Json line = {{"description", "Service"}, {"unit_price", 100}};
  // Knock-offs given as [number, amount] pairs.
  using Pairs = std::vector<std::pair<const char*, double>>;
  // Builds knock_off in the positional form, each entry an array of number then amount; the date
  // can be overridden per case.
  auto payment = [](double amount, const Pairs& knock_off, const char* date = "2026-12-01") {
    Json list = Json::array();
    for (const auto& [number, each] : knock_off) list.push_back(Json::array({number, each}));
    return Json{{"customer_code", "300-A0001"},
                {"doc_date", date},
                {"amount", amount},
                {"payment_method", "310-001"},
                {"knock_off", std::move(list)}};
  };
  auto invoice = [](Json lines, const char* date) {
    return Json{{"customer_code", "300-A0001"}, {"doc_date", date}, {"lines", std::move(lines)}};
  };
  struct Case {
    const char* tool;
    Json arguments;
    const char* message;
  };
  // Worked cases: 60 + 40.01 = 100.01, which is more than the 100 paid, so the total check
  // answers. With no lines and the date "someday", the line-count message wins, so lines are
  // checked before the date. "2024-02-30" is well formed but is not a real day. Zero is refused as
  // firmly as a negative amount.
  const std::vector<Case> cases = {
      {"create_customer",
       {{"code", "X"}, {"company_name", "Y"}, {"address", {"", "", "", "", ""}}},
       "address takes at most 4 lines"},
      {"create_sales_invoice", invoice(Json::array(), "someday"), "At least one line is required"},
      {"create_sales_invoice", invoice({line}, "2024-02-30"),
       "doc_date must be a date in YYYY-MM-DD format"},
      {"create_sales_invoice", invoice({line}, "31/05/2024"),
       "doc_date must be a date in YYYY-MM-DD format"},
      {"create_sales_invoice", invoice({line}, ""), "doc_date must be a date in YYYY-MM-DD format"},
      {"create_customer_payment", payment(1, {{"IV-1", 5}}, "2024/01/15"),
       "doc_date must be a date in YYYY-MM-DD format"},
      {"create_customer_payment", payment(100, {{"IV-1", 60}, {"IV-2", 40.01}}),
       "Knock-off total exceeds the payment amount"},
      {"create_customer_payment", payment(-10, {}), "amount must be a number greater than zero"},
      {"create_customer_payment", payment(0, {{"IV-1", 5}}),
       "amount must be a number greater than zero"},
      // A negative amount would make room for another knock-off inside the total.
      {"create_customer_payment", payment(100, {{"IV-1", 200}, {"IV-2", -100}}),
       "Knock-off amount for IV-2 must be a number greater than zero"},
      {"create_customer_payment", payment(100, {{"IV-1", 0}}),
       "Knock-off amount for IV-1 must be a number greater than zero"},
  };
  // Same snapshot as above: no refused call may leave anything written.
  const std::vector<std::int64_t> before = written_tables();
  for (const Case& c : cases) {
    // These messages come back as they are, with no reader prefix.
    EXPECT_EQ(error_text(c.tool, c.arguments), c.message) << c.arguments.dump();
  }
  EXPECT_EQ(written_tables(), before);
}

TEST_F(ArgumentTest, AmountsBeyondWhatTheirFieldsKeepExactlyAreRefusedBeforeAnythingIsSent) {
  // The two bounds each field is held to, written out as the messages end them; cases add the
  // field's name in front.
  const std::string amount_bound =
      " must be between -999999999999.99 and 999999999999.99, the largest amount kept exactly to "
      "the cent";
  const std::string quantity_bound =
      " must be between -99999999999.9999 and 99999999999.9999, the largest quantity or price "
      "kept exactly to 4 decimals";
  // Each pair becomes one line as (qty, unit_price). Messages number lines from 1.
  auto invoice = [](std::vector<std::pair<double, double>> lines) {
    Json list = Json::array();
    for (const auto& [qty, price] : lines) {
      list.push_back({{"description", "x"}, {"qty", qty}, {"unit_price", price}});
    }
    return Json{{"customer_code", "300-A0001"}, {"doc_date", "2026-12-01"}, {"lines", list}};
  };
  auto payment = [](double amount, Json knock_off = Json::array()) {
    return Json{{"customer_code", "300-A0001"},
                {"doc_date", "2026-12-01"},
                {"amount", amount},
                {"payment_method", "310-001"},
                {"knock_off", std::move(knock_off)}};
  };
  struct Case {
    const char* tool;
    Json arguments;
    std::string message;
  };
  // Worked cases: 1e8 × 1e9 = 1e17, where each factor is within its own bound but the product is
  // not. A valid first line moves the report to lines[2]. For qty 1e12 the product is also too
  // large, but the qty bound answers first. Two lines of 6e10 × 10 = 6e11 each pass on their own,
  // yet together make 1.2e12, past the total bound. A knock-off of 1e13 on a payment of 100 gets
  // the bound message, not the exceeds-payment one. A credit_limit of 1e12 sits just past
  // 999999999999.99.
  const std::vector<Case> cases = {
      {"create_sales_invoice", invoice({{1e8, 1e9}}), "lines[1]: qty x unit_price" + amount_bound},
      {"create_sales_invoice", invoice({{1, 1}, {9e10, 9e10}}),
       "lines[2]: qty x unit_price" + amount_bound},
      {"create_sales_invoice", invoice({{1e12, 1e6}}), "lines[1].qty" + quantity_bound},
      {"create_sales_invoice", invoice({{1, -1e12}}), "lines[1].unit_price" + quantity_bound},
      {"create_sales_invoice", invoice({{6e10, 10}, {6e10, 10}}),
       "The invoice total (the lines' qty x unit_price)" + amount_bound},
      {"create_customer_payment", payment(1e15), "amount" + amount_bound},
      {"create_customer_payment", payment(100, {{{"invoice_no", "IV-1"}, {"amount", 1e13}}}),
       "Knock-off amount for IV-1" + amount_bound},
      {"create_customer",
       {{"code", "X"}, {"company_name", "Y"}, {"credit_limit", 1e12}},
       "credit_limit" + amount_bound},
  };
  // Snapshot taken before the bound cases, for the same no-write check.
  const std::vector<std::int64_t> before = written_tables();
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(c.tool, c.arguments), c.message) << c.arguments.dump();
  }
  EXPECT_EQ(written_tables(), before);
  // Within the bounds the largest amounts are stored exactly to the cent, and the books balance.
  const Json saved = value("create_sales_invoice", invoice({{10000, 99999999.99}}));
  EXPECT_EQ(saved["DOCAMT"], 999999999900.0) << saved.dump();
  // The largest accepted invoice must still leave the ledger balanced.
  expect_books_balanced();
}

}  // namespace
}  // namespace tallyra::writes_test
