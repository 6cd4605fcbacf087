// The posting tools on the stand-in's demo company: what each save stores and posts, the
// application's refusals leaving every table as it was, and knock-off matching.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tallyr/business_object.h"
#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "tallyr/ole_day.h"
#include "writes_fixture.h"

namespace tallyra::writes_test {
namespace {

// One document date for every invoice, payment and debit note in these tests.
constexpr const char* kDate = "2026-12-01";

// doc_no is left out when empty, so the application numbers the invoice itself.
Json invoice_args(const std::string& customer, Json lines, const std::string& doc_no = "") {
  Json args = {{"customer_code", customer}, {"doc_date", kDate}, {"lines", std::move(lines)}};
  if (!doc_no.empty()) args["doc_no"] = doc_no;
  return args;
}

// Pays through method 310-001, the account the ledger check later expects to be debited; knock_off
// defaults to an empty list.
Json payment_args(const std::string& customer, double amount, Json knock_off = Json::array()) {
  return {{"customer_code", customer},
          {"doc_date", kDate},
          {"amount", amount},
          {"payment_method", "310-001"},
          {"knock_off", std::move(knock_off)}};
}

// Stores a debit note of 10.00 through the application, numbered `number`.
Status make_debit_note(platform::ComObject& app, const std::string& customer,
                       const std::string& number) {
  // Follows the business object's own steps: New, the header fields, one detail line appended and
  // posted, then Save.
  Result<platform::ComRef> note = find_business_object(app, "AR_DN");
  if (!note) return std::move(note).error();
  // Any failing step returns its status at once, leaving the caller to decide how to close the
  // object.
  auto fill = [&]() -> Status {
    if (Status done = call_method(**note, "New"); !done) return done;
    Result<platform::ComRef> main = find_dataset(**note, "MainDataSet");
    if (!main) return std::move(main).error();
    if (Status done = set_field_text(**main, "DOCNO", number); !done) return done;
    if (Status done = set_field_text(**main, "CODE", customer); !done) return done;
    // The date goes in as an OLE day number computed from kDate.
    if (Status done = set_field(**main, "DOCDATE", platform::Variant::r8(*ole_day_of(kDate)));
        !done)
      return done;
    Result<platform::ComRef> lines = find_dataset(**note, "cdsDocDetail");
    if (!lines) return std::move(lines).error();
    if (Status done = call_method(**lines, "Append"); !done) return done;
    if (Status done = set_field_text(**lines, "ACCOUNT", "500-000"); !done) return done;
    if (Status done = set_field(**lines, "AMOUNT", platform::Variant::r8(10)); !done) return done;
    if (Status done = call_method(**lines, "Post"); !done) return done;
    return call_method(**note, "Save");
  };
  // A successful save goes through close_quietly; a failure goes through cancel_and_close instead,
  // and the status is returned either way.
  Status made = fill();
  if (made) {
    close_quietly(**note);
  } else {
    cancel_and_close(**note);
  }
  return made;
}

class PostingToolsTest : public PostingTest {
 protected:
  // Returns empty text on success and the error text otherwise, so a test can assert equality with
  // "".
  static std::string debit_note(const std::string& customer, const std::string& number) {
    Result<int> made = with_application([&](platform::ComObject& app) -> Result<int> {
      if (Status written = make_debit_note(app, customer, number); !written) {
        return std::move(written).error();
      }
      return 0;
    });
    return made ? std::string() : made.error().text();
  }

  // The code is pasted into the SQL as it stands, so callers pass plain codes without quotes.
  static double outstanding(const std::string& code) {
    return first("SELECT OUTSTANDING FROM AR_CUSTOMER WHERE CODE = '" + code + "'")["OUTSTANDING"]
        .get<double>();
  }
};

TEST_F(PostingToolsTest, ACustomerIsStoredWithItsBillingBranch) {
  // The code is upper-cased with ß folded to SS, giving P-SS1. Blank address lines are stored as
  // null, while a blank phone " " is kept, and exactly one billing branch is written.
  const Json saved = value("create_customer", {{"code", "p-ß1"},
                                               {"company_name", "Kedai Ali"},
                                               {"credit_term", "30 Days"},
                                               {"credit_limit", 5000},
                                               {"area", "KL"},
                                               {"address", {"", "Jalan 2", "", ""}},
                                               {"city", "Kuala Lumpur"},
                                               {"phone", " "}});
  EXPECT_EQ(saved.dump(), R"({"CODE":"P-SS1","COMPANYNAME":"Kedai Ali"})");
  EXPECT_EQ(first("SELECT CREDITTERM, CREDITLIMIT, AREA, STATUS FROM AR_CUSTOMER WHERE CODE = "
                  "'P-SS1'")
                .dump(),
            R"({"CREDITTERM":"30 Days","CREDITLIMIT":5000,"AREA":"KL","STATUS":"A"})");
  EXPECT_EQ(first("SELECT BRANCHTYPE, BRANCHNAME, ADDRESS1, ADDRESS2, CITY, PHONE1 FROM "
                  "AR_CUSTOMERBRANCH WHERE CODE = 'P-SS1'")
                .dump(),
            R"({"BRANCHTYPE":"B","BRANCHNAME":"BILLING","ADDRESS1":null,"ADDRESS2":"Jalan 2",)"
            R"("CITY":"Kuala Lumpur","PHONE1":" "})");
  EXPECT_EQ(count("AR_CUSTOMERBRANCH", "CODE = 'P-SS1'"), 1);
}

TEST_F(PostingToolsTest, AnInvoiceAndTwoPaymentsPostAndMoveWhatTheCustomerOwes) {
  make_customer("P-INV");
  // Service at 100 plus two goods at 50 taxed at 10% gives 100 + 100 + 10 = 210.
  const Json invoice =
      value("create_sales_invoice",
            invoice_args("p-inv", {{{"description", "Service"}, {"unit_price", 100}},
                                   {{"description", "Goods"},
                                    {"qty", 2},
                                    {"unit_price", 50},
                                    {"account", "500-000"},
                                    {"tax", "TAX 10%"}}}));
  ASSERT_TRUE(invoice.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, v] : invoice.items()) keys.push_back(key);
  // The answer's keys come in this fixed order, and the customer code comes back upper-cased from
  // p-inv.
  EXPECT_EQ(keys, (std::vector<std::string>{"DOCKEY", "DOCNO", "CODE", "DOCDATE", "DOCAMT"}));
  EXPECT_NE(invoice["DOCNO"], "<<New>>");
  EXPECT_EQ(invoice["CODE"], "P-INV");
  EXPECT_EQ(invoice["DOCDATE"], kDate);
  EXPECT_EQ(invoice["DOCAMT"], 210);
  const std::string key = std::to_string(invoice["DOCKEY"].get<std::int64_t>());
  const std::string number = invoice["DOCNO"].get<std::string>();
  EXPECT_EQ(first("SELECT DOCAMT, PAYMENTAMT FROM AR_IV WHERE DOCNO = '" + number + "'").dump(),
            R"({"DOCAMT":210,"PAYMENTAMT":0})");
  EXPECT_EQ(count("SL_IVDTL", "DOCKEY = " + key), 2);
  std::vector<std::string> ledger;
  for (const Json& row : query("SELECT CODE, LOCALDR, LOCALCR FROM GL_TRANS WHERE FROMDOCKEY = " +
                               key + " ORDER BY CODE")) {
    ledger.push_back(row.dump());
  }
  // Sales of 200 are credited to 500-000, the tax of 10 to 420-000, and the customer is debited
  // 210, so the entry balances.
  EXPECT_EQ(ledger, (std::vector<std::string>{R"({"CODE":"420-000","LOCALDR":0,"LOCALCR":10})",
                                              R"({"CODE":"500-000","LOCALDR":0,"LOCALCR":200})",
                                              R"({"CODE":"P-INV","LOCALDR":210,"LOCALCR":0})"}));
  EXPECT_DOUBLE_EQ(outstanding("P-INV"), 210);
  expect_books_balanced();

  const Json part = value("create_customer_payment",
                          payment_args("P-INV", 100, {{{"invoice_no", number}, {"amount", 100}}}));
  // The whole 100 goes to the invoice, so nothing is unapplied and 210 - 100 = 110 stays
  // outstanding.
  EXPECT_EQ(part["UNAPPLIEDAMT"], 0);
  EXPECT_DOUBLE_EQ(outstanding("P-INV"), 110);
  const Json rest = value("create_customer_payment",
                          payment_args("P-INV", 150, {{{"invoice_no", number}, {"amount", 110}}}));
  std::vector<std::string> payment_keys;
  for (const auto& [k, v] : rest.items()) payment_keys.push_back(k);
  EXPECT_EQ(payment_keys, (std::vector<std::string>{"DOCKEY", "DOCNO", "CODE", "DOCDATE", "DOCAMT",
                                                    "UNAPPLIEDAMT"}));
  EXPECT_EQ(rest["DOCAMT"], 150);
  EXPECT_EQ(rest["UNAPPLIEDAMT"], 40);
  EXPECT_EQ(first("SELECT PAYMENTAMT FROM AR_IV WHERE DOCNO = '" + number + "'").dump(),
            R"({"PAYMENTAMT":210})");
  // Each of the two payments wrote one knock-off against the same invoice.
  EXPECT_EQ(count("AR_KNOCKOFF", "TODOCKEY = " + key), 2);
  EXPECT_EQ(first("SELECT LOCALDR FROM GL_TRANS WHERE CODE = '310-001' AND FROMDOCKEY = " +
                  std::to_string(rest["DOCKEY"].get<std::int64_t>()))
                .dump(),
            R"({"LOCALDR":150})");
  EXPECT_DOUBLE_EQ(outstanding("P-INV"), -40);
  expect_books_balanced();
}

TEST_F(PostingToolsTest, TheApplicationsRefusalsChangeNothing) {
  // taken is an open invoice whose number is reused below, and paid is fully settled by a payment
  // of 100. Each refusal must give its exact message, and written_tables must read the same before
  // and after all of them.
  make_customer("P-BAD");
  const Json line = {{"description", "Service"}, {"unit_price", 100}};
  const std::string taken =
      value("create_sales_invoice", invoice_args("P-BAD", {line}))["DOCNO"].get<std::string>();
  const std::string paid =
      value("create_sales_invoice", invoice_args("P-BAD", {line}))["DOCNO"].get<std::string>();
  value("create_customer_payment",
        payment_args("P-BAD", 100, {{{"invoice_no", paid}, {"amount", 100}}}));
  struct Case {
    const char* tool;
    Json arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"create_customer",
       {{"code", "p-bad"}, {"company_name", "Again"}},
       "Customer P-BAD already exists."},
      {"create_customer",
       {{"code", "P-BAD2"}, {"company_name", "N"}, {"credit_term", "45 Days"}},
       "Credit terms 45 Days not found."},
      {"create_sales_invoice", invoice_args("P-NOBODY", {line}), "Customer P-NOBODY not found."},
      {"create_sales_invoice",
       invoice_args("P-BAD", {{{"description", "x"}, {"unit_price", 1}, {"item_code", "NO-SUCH"}}}),
       "Item NO-SUCH not found (line 1)."},
      {"create_sales_invoice",
       invoice_args("P-BAD",
                    {line, {{"description", "x"}, {"unit_price", 1}, {"account", "999-999"}}}),
       "Account 999-999 not found (line 2)."},
      {"create_sales_invoice",
       invoice_args("P-BAD", {{{"description", "x"}, {"unit_price", 1}, {"tax", "TAX 99%"}}}),
       "Tax code TAX 99% not found (line 1)."},
      {"create_sales_invoice", invoice_args("P-BAD", {line}, taken),
       "Document number " + taken + " already exists."},
      {"create_customer_payment",
       {{"customer_code", "P-BAD"},
        {"doc_date", kDate},
        {"amount", 5},
        {"payment_method", "500-000"}},
       "Payment method 500-000 not found."},
      {"create_customer_payment",
       payment_args("P-BAD", 500, {{{"invoice_no", taken}, {"amount", 100.01}}}),
       "Knock-off amount for " + taken + " (100.01) exceeds its outstanding amount (100.00)."},
      {"create_customer_payment", payment_args("P-BAD", 5, {{{"invoice_no", paid}, {"amount", 5}}}),
       "Not outstanding for P-BAD: " + paid},
  };
  // Snapshot taken after the setup writes, so only the refused calls are measured.
  const std::vector<std::int64_t> before = written_tables();
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(c.tool, c.arguments), c.message) << c.arguments.dump();
  }
  EXPECT_EQ(written_tables(), before);
}

TEST_F(PostingToolsTest, KnockOffsMatchInvoiceNumbersAsOneTable) {
  // Sets up invoices whose numbers collide once letter case or ß is folded, plus a debit note with
  // an invoice-like number. Each payment of 5 knocks 1 off the named documents and is either
  // refused with exact text, leaving every table as it was, or stored with its knock-off on the
  // expected invoice.
  make_customer("P-KO");
  const Json line = {{"description", "Service"}, {"unit_price", 100}};
  value("create_sales_invoice", invoice_args("P-KO", {line}, "IV-K1"));
  value("create_sales_invoice", invoice_args("P-KO", {line}, "IV-Kß"));
  // Numbers are unique only with their letter case.
  value("create_sales_invoice", invoice_args("P-KO", {line}, "IV-KC"));
  value("create_sales_invoice", invoice_args("P-KO", {line}, "iv-kc"));
  // A debit note numbered like an invoice is listed among the documents to knock off, and is
  // never marked, even when its number is asked for.
  ASSERT_EQ(debit_note("P-KO", "IV-KD"), "");
  // Confirms the debit note was stored under that number before the knock-off cases rely on it.
  EXPECT_EQ(count("AR_DN", "CODE = 'P-KO' AND DOCNO = 'IV-KD'"), 1);
  // Turns a list of numbers into knock-off entries of 1 each.
  auto ko = [](Json entries) {
    Json list = Json::array();
    for (const Json& number : entries) list.push_back({{"invoice_no", number}, {"amount", 1}});
    return list;
  };
  struct Case {
    std::string customer;
    Json numbers;
    std::string refusal;  // "" when the payment is stored
    std::string marked;   // the invoice then knocked off
  };
  // Numbers match without regard to case, folding ß, but are not trimmed. An exact match is
  // preferred when several fold alike, and a name repeated under any spelling is refused.
  // Unmatched names are listed upper-cased in the order given.
  const std::vector<Case> cases = {
      {"p-ko", {"iv-k1"}, "", "IV-K1"},
      {"P-KO", {"iv-kss"}, "", "IV-Kß"},
      {"p-ko", {" iv-k1"}, "Not outstanding for P-KO:  IV-K1", ""},
      {"P-KO",
       {"IV-K1", "iv-k1"},
       "IV-K1 is named more than once in the knock-off. Name each document once.",
       ""},
      {"P-KO", {"iv-x2", "IV-K1", "iv-x1"}, "Not outstanding for P-KO: IV-X2, IV-X1", ""},
      {"P-KO", {"iv-kd"}, "Not outstanding for P-KO: IV-KD", ""},
      {"P-KO", {"iv-kc"}, "", "iv-kc"},
      {"P-KO", {"IV-KC"}, "", "IV-KC"},
      {"P-KO",
       {"Iv-Kc"},
       "Several documents match Iv-Kc without regard to letter case: IV-KC, iv-kc. Give the "
       "number exactly as it is stored.",
       ""},
      {"P-KO",
       {"iv-kc", "IV-K1", "iv-kc"},
       "iv-kc is named more than once in the knock-off. Name each document once.",
       ""},
  };
  for (const Case& c : cases) {
    // Counts are read per case, because every stored payment adds a knock-off row and changes the
    // tables for later cases.
    const std::int64_t before = count("AR_KNOCKOFF");
    const std::vector<std::int64_t> tables = written_tables();
    const Json answer = call("create_customer_payment", payment_args(c.customer, 5, ko(c.numbers)));
    // A refusal and a success both arrive as the first content item's text; a success carries the
    // answer's JSON there.
    const std::string shown = answer["content"][0]["text"].get<std::string>();
    if (!c.refusal.empty()) {
      EXPECT_EQ(shown, c.refusal) << c.numbers.dump();
      EXPECT_EQ(written_tables(), tables);
      continue;
    }
    // isError defaults to true, so an answer without the flag counts as a failure.
    ASSERT_FALSE(answer.value("isError", true)) << shown;
    // 5 paid with 1 knocked off leaves 4 unapplied.
    EXPECT_EQ(Json::parse(shown)["UNAPPLIEDAMT"], 4);
    EXPECT_EQ(count("AR_KNOCKOFF"), before + 1);
    // Joins the knock-off back to AR_IV to read the number of the invoice this payment marked.
    EXPECT_EQ(first("SELECT i.DOCNO FROM AR_KNOCKOFF k JOIN AR_IV i ON i.DOCKEY = k.TODOCKEY "
                    "WHERE k.FROMDOCKEY = " +
                    std::to_string(Json::parse(shown)["DOCKEY"].get<std::int64_t>()))["DOCNO"],
              c.marked);
  }
}

}  // namespace
}  // namespace tallyra::writes_test
