// The writing record tools on the stand-in's demo company: after every write the ledger still
// balances and the customer's open receivables move by exactly what was written; every refusal
// leaves the database as it was. (The same road through the read tools is tests/e2e.)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "platform/env.h"
#include "record_fixture.h"
#include "server/dispatch.h"
#include "sim/app/test_switches.h"
#include "text/sql_quote.h"
#include "text/unicode.h"

namespace tallyra::records_test {
namespace {

constexpr const char* kCustomer = "300-A0001";

class WriteToolsTest : public RecordTest {
 protected:
  ~WriteToolsTest() override {
    platform::env_set("TALLYRA_SIM_DELAY", "");
    sim::reset_test_switch_counts();
  }

  // What the customer owes on its open receivables, as the outstanding and aging reports sum it.
  double outstanding() {
    // Appended piece by piece: g++ 12 at -O2 warns, wrongly, of the same text joined by +.
    std::string sql = "SELECT SUM(DOCAMT - PAYMENTAMT) AS OWED FROM AR_IV WHERE CODE = '";
    sql += kCustomer;
    sql += "' AND CANCELLED = FALSE";
    const std::vector<Json> rows = query(sql);
    return rows.empty() ? -1 : rows.front().value("OWED", 0.0);
  }

  static Json invoice(bool preview) {
    return {{"record_type", "sl_iv"},
            {"fields", {{"code", kCustomer}, {"DocDate", "2026-12-01"}, {"DESCRIPTION", "Rice"}}},
            {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 2}, {"UNITPRICE", 30}},
                                   {{"ITEMCODE", "OIL-2KG"}, {"QTY", "3"}, {"UNITPRICE", 10}}})},
            {"preview", preview}};
  }
};

TEST_F(WriteToolsTest, PreviewShowsTheTotalsAndSavesNothing) {
  const std::int64_t before = count("SL_IV");
  const Json preview = value("create_record", invoice(true));
  EXPECT_EQ(count("SL_IV"), before);
  EXPECT_EQ(preview["record_type"], "SL_IV");
  EXPECT_EQ(preview["preview"], true);
  EXPECT_EQ(preview["saved"], false);
  EXPECT_EQ(preview["header"]["DOCNO"], "<<New>>");
  EXPECT_EQ(preview["header"]["CODE"], kCustomer);
  ASSERT_EQ(preview["lines"].size(), 2u);
  EXPECT_EQ(preview["lines"][0]["AMOUNT"], 60);
  EXPECT_EQ(preview["lines"][1]["QTY"], 3);
  double tax = 0;
  for (const Json& line : preview["lines"]) tax += line.value("TAXAMT", 0.0);
  EXPECT_NEAR(preview["total_tax"].get<double>(), tax, 1e-9);
  EXPECT_NEAR(preview["header"]["DOCAMT"].get<double>(), 90 + tax, 1e-9);
}

// The preview keeps the header's and the lines' dataset order (DOCDATE before CODE), leaves out
// empty values, and writes its computed tax total as a floating-point number; a master record
// without lines has the first four keys only; the creation and deletion results of a master.
TEST_F(WriteToolsTest, PreviewsAndResultsAsCompactJson) {
  EXPECT_EQ(
      text("create_record",
           {{"record_type", "SL_IV"},
            {"fields", {{"code", kCustomer}, {"DocDate", "2026-12-01"}, {"DESCRIPTION", "Cocoa"}}},
            {"lines", Json::array({{{"ITEMCODE", "COCOA-1KG"}, {"QTY", 2}, {"UNITPRICE", 22.5}},
                                   {{"ITEMCODE", "SUGAR-1KG"}, {"QTY", "3"}, {"UNITPRICE", 4}}})},
            {"preview", true}}),
      R"({"record_type":"SL_IV","preview":true,"saved":false,"header":{"DOCNO":"<<New>>",)"
      R"("DOCDATE":"2026-12-01","CODE":"300-A0001","COMPANYNAME":"Aneka Kedai Runcit Sdn. )"
      R"(Bhd.","TERMS":"30 Days","DESCRIPTION":"Cocoa","CURRENCYCODE":"MYR","DOCAMT":61.5,)"
      R"("LOCALDOCAMT":61.5},"total_tax":4.5,"lines":[{"ITEMCODE":"COCOA-1KG","DESCRIPTION":)"
      R"("Cocoa Malt Drink 1kg","ACCOUNT":"500-000","UOM":"TIN","QTY":2,"UNITPRICE":22.5,)"
      R"("UNITCOST":17.5,"TAX":"TAX 10%","TAXRATE":"10%","TAXAMT":4.5,"AMOUNT":45,)"
      R"("LOCALAMOUNT":45},{"ITEMCODE":"SUGAR-1KG","DESCRIPTION":"Refined Sugar 1kg",)"
      R"("ACCOUNT":"500-000","UOM":"PKT","QTY":3,"UNITPRICE":4,"UNITCOST":2.6,"TAXAMT":0,)"
      R"("AMOUNT":12,"LOCALAMOUNT":12}]})");

  const Json area = {{"record_type", "AREA"},
                     {"fields", {{"code", "ZZ-GOLD"}, {"Description", "Gold coast"}}}};
  Json preview = area;
  preview["preview"] = true;
  EXPECT_EQ(text("create_record", preview),
            R"({"record_type":"AREA","preview":true,"saved":false,"header":)"
            R"({"CODE":"ZZ-GOLD","DESCRIPTION":"Gold coast"}})");
  EXPECT_EQ(text("create_record", area),
            R"({"CODE":"ZZ-GOLD","DESCRIPTION":"Gold coast","record_type":"AREA","created":true})");
  EXPECT_EQ(text("delete_record", {{"record_type", " area "}, {"reference", "ZZ-GOLD"}}),
            R"({"deleted":true,"record_type":"AREA","record":)"
            R"({"CODE":"ZZ-GOLD","DESCRIPTION":"Gold coast"}})");
  EXPECT_EQ(error_text("get_record", {{"record_type", "AREA"}, {"reference", "ZZ-GOLD"}}),
            "Area ZZ-GOLD was not found");
}

// A write, once started, runs to its end: an order copied from a quotation whose request is
// withdrawn while the quotation's lines are being read (rows a read would stop at) is still saved
// whole, numbered and posted, never half of it.
TEST_F(WriteToolsTest, AWithdrawnCreateThatHasStartedRunsToItsEnd) {
  const Json quotation =
      value("create_record",
            {{"record_type", "SL_QT"},
             {"fields", {{"CODE", kCustomer}, {"DOCDATE", "2026-12-04"}}},
             {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 2}, {"UNITPRICE", 25}},
                                    {{"ITEMCODE", "OIL-2KG"}, {"QTY", 1}, {"UNITPRICE", 12}}})}});
  const std::int64_t before = count("SL_SO");
  platform::env_set("TALLYRA_SIM_DELAY", "Next=600");
  sim::reset_test_switch_counts();

  Json params = {{"name", "create_record"},
                 {"arguments",
                  {{"record_type", "SL_SO"},
                   {"fields", {{"DOCDATE", "2026-12-05"}}},
                   {"copy_from", Json::array({"SL_QT", quotation["DOCNO"]})}}}};
  asio::cancellation_signal withdraw;
  auto answer = asio::co_spawn(pool(), handle_tool_call(server(), tools(), params),
                               asio::bind_cancellation_slot(withdraw.slot(), asio::use_future));
  // The task waits on the COM worker by now; the job is inside the first slow Next.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  withdraw.emit(asio::cancellation_type::terminal);
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  (void)answer.get();
  platform::env_set("TALLYRA_SIM_DELAY", "");
  sim::reset_test_switch_counts();

  EXPECT_EQ(count("SL_SO"), before + 1);
  const std::vector<Json> newest =
      query("SELECT FIRST 1 DOCNO, DOCAMT FROM SL_SO ORDER BY DOCKEY DESC");
  ASSERT_EQ(newest.size(), 1u);
  EXPECT_NE(newest.front()["DOCNO"], "<<New>>");
  EXPECT_EQ(newest.front()["DOCAMT"], quotation["DOCAMT"]);
  expect_books_balanced();
}

TEST_F(WriteToolsTest, CreatePayUpdateCancelReinstateAndDelete) {
  const double owed = outstanding();

  // The invoice: the customer owes exactly its amount more.
  const Json preview = value("create_record", invoice(true));
  const double amount = preview["header"]["DOCAMT"].get<double>();
  const Json created = value("create_record", invoice(false));
  EXPECT_EQ(created["created"], true);
  EXPECT_EQ(created["record_type"], "SL_IV");
  const std::string doc_no = created["DOCNO"];
  EXPECT_NE(doc_no, "<<New>>");
  EXPECT_EQ(created["DOCAMT"].get<double>(), amount);
  EXPECT_NEAR(outstanding(), owed + amount, 0.005);
  expect_books_balanced();

  // Its header and lines changed: the amount owed follows the new amount.
  const Json updated =
      value("update_record",
            {{"record_type", "SL_IV"},
             {"reference", doc_no},
             {"fields", {{"description", "Rice only"}}},
             {"replace_lines",
              Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"UNITPRICE", 40}}})}});
  EXPECT_EQ(updated["updated"], true);
  EXPECT_EQ(updated["DESCRIPTION"], "Rice only");
  const double new_amount = updated["DOCAMT"].get<double>();
  EXPECT_FALSE(updated.contains("record_type"));
  EXPECT_NEAR(outstanding(), owed + new_amount, 0.005);
  expect_books_balanced();
  const Json read = value("get_record", {{"record_type", "SL_IV"}, {"reference", doc_no}});
  ASSERT_EQ(read["cdsDocDetail"].size(), 1u);
  EXPECT_EQ(read["cdsDocDetail"][0]["SEQ"], 1000);

  // Cancelled, it counts for nothing; reinstated, it counts again.
  const Json cancelled = value("cancel_document", {{"record_type", "SL_IV"}, {"doc_no", doc_no}});
  EXPECT_EQ(cancelled["CANCELLED"], true);
  EXPECT_NEAR(outstanding(), owed, 0.005);
  expect_books_balanced();
  const Json reinstated =
      value("cancel_document", {{"record_type", "SL_IV"}, {"doc_no", doc_no}, {"cancel", false}});
  EXPECT_EQ(reinstated["CANCELLED"], false);
  EXPECT_NEAR(outstanding(), owed + new_amount, 0.005);

  // A payment that knocks it off: nothing of it is owed any more.
  const Json payment =
      value("create_record",
            {{"record_type", "AR_PM"},
             {"fields",
              {{"CODE", kCustomer},
               {"DOCDATE", "2026-12-02"},
               {"PAYMENTMETHOD", "310-000"},
               {"DOCAMT", new_amount}}},
             {"knock_off", Json::array({{{"doc_no", doc_no}, {"amount", new_amount}}})}});
  EXPECT_EQ(payment["created"], true);
  EXPECT_NEAR(outstanding(), owed, 0.005);
  expect_books_balanced();

  // The payment deleted: the invoice is owed again.
  const std::int64_t payments = count("AR_PM");
  const Json deleted =
      value("delete_record", {{"record_type", " ar_pm "}, {"reference", payment["DOCNO"]}});
  EXPECT_EQ(deleted["deleted"], true);
  EXPECT_EQ(deleted["record_type"], "AR_PM");
  EXPECT_EQ(deleted["record"]["DOCNO"], payment["DOCNO"]);
  EXPECT_EQ(count("AR_PM"), payments - 1);
  EXPECT_NEAR(outstanding(), owed + new_amount, 0.005);
  expect_books_balanced();
}

TEST_F(WriteToolsTest, BadInputChangesNothing) {
  const std::int64_t invoices = count("SL_IV");
  const std::int64_t lines = count("SL_IVDTL");
  const std::int64_t payments = count("AR_PM");
  struct Case {
    const char* tool;
    Json arguments;
    const char* message;
  };
  const Case cases[] = {
      {"create_record",
       {{"record_type", "SL_XX"}, {"fields", Json::object()}},
       "Unknown record type SL_XX. Use list_record_types to see the available types."},
      {"create_record",
       {{"record_type", "SL_IV"}, {"fields", {{"CODE", kCustomer}, {"NOPE", 1}}}},
       nullptr},  // Unknown field NOPE. Valid fields: ...
      {"create_record",
       {{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}}},
        {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"SEQ", "1e12"}}})}},
       nullptr},
      {"create_record",
       {{"record_type", "SL_IV"}, {"fields", {{"CODE", kCustomer}, {"DOCDATE", "2026-02-30"}}}},
       "DOCDATE must be a date in YYYY-MM-DD format"},
      {"create_record",
       {{"record_type", "AR_PM"},
        {"fields", {{"CODE", kCustomer}, {"PAYMENTMETHOD", "310-000"}, {"DOCAMT", 10}}},
        {"knock_off", Json::array({{{"doc_no", "IV-99999"}, {"amount", 10}}})}},
       "These documents are not outstanding for this party: IV-99999"},
      {"create_record",
       {{"record_type", "SL_IV"},
        {"fields", Json::object()},
        {"copy_from", {{"record_type", "ar_customer"}, {"doc_no", "x"}}}},
       "Customer is not a document and can't be copied from"},
      {"update_record",
       {{"record_type", "SL_IV"}, {"reference", "IV-99999"}, {"fields", {{"DESCRIPTION", "x"}}}},
       "Sales invoice IV-99999 was not found"},
      {"update_record",
       {{"record_type", "SL_IV"}, {"reference", "IV-99999"}},
       "Nothing to change: give fields and/or replace_lines"},
      {"cancel_document",
       {{"record_type", "ST_ITEM"}, {"doc_no", "RICE-5KG"}},
       "Stock item records can't be cancelled; only documents can"},
      {"delete_record",
       {{"record_type", "SL_IV"}, {"reference", " x1 "}},
       "Sales invoice x1 was not found"},
      // The keys the application assigns are never the caller's to change.
      {"update_record",
       {{"record_type", "SL_IV"}, {"reference", "IV-00402"}, {"fields", {{"DocKey", 1}}}},
       "Field DOCKEY can't be set through this tool"},
      {"update_record",
       {{"record_type", "SL_IV"},
        {"reference", "IV-00402"},
        {"fields", {{"DESCRIPTION", "x"}, {"DTLKEY", 7}}}},
       "Field DTLKEY can't be set through this tool"},
      // Amounts beyond what their fields keep exactly to the cent.
      {"create_record",
       {{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}}},
        {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1e8}, {"UNITPRICE", "1e9"}}})}},
       "cdsDocDetail line 1: QTY x UNITPRICE must be between -999999999999.99 and "
       "999999999999.99, the largest amount kept exactly to the cent"},
      {"create_record",
       {{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}}},
        {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 6e5}, {"UNITPRICE", 1e6}},
                               {{"ITEMCODE", "RICE-5KG"}, {"QTY", 6e5}, {"UNITPRICE", 1e6}}})}},
       "The document total (the cdsDocDetail lines' QTY x UNITPRICE) must be between "
       "-999999999999.99 and 999999999999.99, the largest amount kept exactly to the cent"},
      {"create_record",
       {{"record_type", "AR_PM"},
        {"fields", {{"CODE", kCustomer}, {"PAYMENTMETHOD", "310-000"}, {"DOCAMT", 1e15}}}},
       "DOCAMT must be between -999999999999.99 and 999999999999.99, the largest amount kept "
       "exactly to the cent"},
      {"update_record",
       {{"record_type", "SL_IV"},
        {"reference", "IV-00402"},
        {"replace_lines",
         Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 9e10}, {"UNITPRICE", 9e10}}})}},
       "cdsDocDetail line 1: QTY x UNITPRICE must be between -999999999999.99 and "
       "999999999999.99, the largest amount kept exactly to the cent"},
      // Field names match without regard to case: two keys that name one field are refused
      // rather than the later one taken.
      {"create_record",
       {{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DESCRIPTION", "first"}, {"Description", "second"}}}},
       "Keys DESCRIPTION and Description name the same field; give it once"},
      {"create_record",
       {{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}}},
        {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}},
                               {{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"qty", 1000}}})}},
       "cdsDocDetail line 2: Keys QTY and qty name the same field; give it once"},
      {"create_record",
       {{"record_type", "AR_CUSTOMER"},
        {"fields", {{"CODE", "300-Z0010"}, {"COMPANYNAME", "Twice Sdn. Bhd."}}},
        {"other_sections",
         {{"cdsBranch", Json::array({{{"BRANCHNAME", "A"}, {"branchName", "B"}}})}}}},
       "cdsBranch line 1: Keys BRANCHNAME and branchName name the same field; give it once"},
      {"update_record",
       {{"record_type", "SL_IV"},
        {"reference", "IV-00402"},
        {"fields", {{"description", "first"}, {"DESCRIPTION", "second"}}}},
       "Keys description and DESCRIPTION name the same field; give it once"},
      {"update_record",
       {{"record_type", "SL_IV"},
        {"reference", "IV-00402"},
        {"replace_lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"Qty", 1}, {"QTY", 1000}}})}},
       "cdsDocDetail line 1: Keys Qty and QTY name the same field; give it once"},
  };
  for (const Case& c : cases) {
    const std::string got = error_text(c.tool, c.arguments);
    if (c.message != nullptr) {
      EXPECT_EQ(got, c.message) << c.arguments.dump();
    }
    EXPECT_EQ(count("SL_IV"), invoices) << c.arguments.dump();
    EXPECT_EQ(count("SL_IVDTL"), lines) << c.arguments.dump();
    EXPECT_EQ(count("AR_PM"), payments) << c.arguments.dump();
  }
  EXPECT_TRUE(error_text("create_record",
                         {{"record_type", "SL_IV"}, {"fields", {{"CODE", kCustomer}, {"NOPE", 1}}}})
                  .starts_with("Unknown field NOPE. Valid fields: DOCKEY, "));
  EXPECT_EQ(error_text("create_record",
                       {{"record_type", "SL_IV"},
                        {"fields", {{"CODE", kCustomer}}},
                        {"lines",
                         Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"SEQ", "1e12"}}})}}),
            R"(cdsDocDetail line 1: SEQ: value "1e12" is not valid for a integer field)");
}

TEST_F(WriteToolsTest, AKnockOffTakesTheNumberExactlyAsGiven) {
  auto invoice_numbered = [](const char* number) {
    return Json{
        {"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DOCNO", number}}},
        {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"UNITPRICE", 40}}})}};
  };
  text("create_record", invoice_numbered("IV-RCASE"));
  text("create_record", invoice_numbered("iv-rcase"));
  auto payment = [](Json knock_off) {
    return Json{{"record_type", "AR_PM"},
                {"fields", {{"CODE", kCustomer}, {"PAYMENTMETHOD", "310-000"}, {"DOCAMT", 5}}},
                {"knock_off", std::move(knock_off)}};
  };
  const Json paid = value("create_record", payment({{{"doc_no", "iv-rcase"}, {"amount", 3}}}));
  const std::vector<Json> marked = query(
      "SELECT i.DOCNO FROM AR_KNOCKOFF k JOIN AR_IV i ON i.DOCKEY = k.TODOCKEY WHERE "
      "k.FROMDOCKEY = " +
      std::to_string(paid["DOCKEY"].get<std::int64_t>()));
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked.front()["DOCNO"], "iv-rcase");

  const std::int64_t payments = count("AR_PM");
  EXPECT_EQ(error_text("create_record", payment({{{"doc_no", "Iv-RCase"}, {"amount", 1}}})),
            "Several documents match Iv-RCase without regard to letter case: IV-RCASE, iv-rcase. "
            "Give the number exactly as it is stored.");
  EXPECT_EQ(error_text("create_record", payment({{{"doc_no", "IV-RCASE"}, {"amount", 1}},
                                                 {{"doc_no", "IV-RCASE"}, {"amount", 1}}})),
            "IV-RCASE is named more than once in the knock-off. Name each document once.");
  EXPECT_EQ(error_text("create_record", payment({{{"doc_no", "IV-RCASE"}, {"amount", 0}}})),
            "Knock-off amount for IV-RCASE must be a number greater than zero");
  EXPECT_EQ(count("AR_PM"), payments);
  expect_books_balanced();
}

// A number or code stored with a blank in front is a record of its own: every tool that opens a
// record reaches it by that reference in any letter case, and the reference trimmed opens the
// other record only when it is gone.
TEST_F(WriteToolsTest, AReferenceWithBlanksAroundItOpensItsOwnRecordFirst) {
  auto numbered = [](const char* type, const char* number, int price) {
    return Json{
        {"record_type", type},
        {"fields", {{"CODE", kCustomer}, {"DOCNO", number}}},
        {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"UNITPRICE", price}}})}};
  };
  ASSERT_EQ(value("create_record", numbered("SL_IV", "IV-REF", 10))["DOCNO"], "IV-REF");
  ASSERT_EQ(value("create_record", numbered("SL_IV", " IV-REF", 20))["DOCNO"], " IV-REF");
  const double owed = outstanding();

  EXPECT_EQ(
      value("get_record", {{"record_type", "SL_IV"}, {"reference", " iv-ref"}})["main"]["DOCAMT"],
      20);
  const Json updated = value("update_record", {{"record_type", "SL_IV"},
                                               {"reference", " iv-ref"},
                                               {"fields", {{"DESCRIPTION", "Blank in front"}}}});
  EXPECT_EQ(updated["DOCNO"], " IV-REF");
  // Should the connection drop, the answer sends the caller back by the reference as given.
  fail_members("BizObject.Save=0x80010108:after");
  EXPECT_EQ(error_text("update_record", {{"record_type", "SL_IV"},
                                         {"reference", " iv-ref"},
                                         {"fields", {{"DESCRIPTION", "Lost after Save"}}}}),
            "The connection to Tallyra was lost after the sales invoice \" iv-ref\" was sent to be "
            "changed, so it may have been changed. Before trying again, look for it by its number "
            "with get_record (record_type SL_IV, reference \" iv-ref\").");
  fail_members("");
  const Json cancelled =
      value("cancel_document", {{"record_type", "SL_IV"}, {"doc_no", " iv-ref"}});
  EXPECT_EQ(cancelled["DOCNO"], " IV-REF");
  EXPECT_EQ(cancelled["DOCAMT"], 20);
  EXPECT_NEAR(outstanding(), owed - 20, 0.005);
  const std::vector<Json> untouched = query(
      "SELECT COALESCE(DESCRIPTION, '') AS DESCRIPTION, CANCELLED FROM SL_IV WHERE DOCNO = "
      "'IV-REF'");
  ASSERT_EQ(untouched.size(), 1u);
  EXPECT_EQ(untouched[0]["CANCELLED"], false);
  EXPECT_NE(untouched[0]["DESCRIPTION"], "Blank in front");
  expect_books_balanced();

  const Json deleted = value("delete_record", {{"record_type", "SL_IV"}, {"reference", " iv-ref"}});
  EXPECT_EQ(deleted["record"]["DOCNO"], " IV-REF");
  // Gone, its number trimmed names the other invoice.
  EXPECT_EQ(
      value("get_record", {{"record_type", "SL_IV"}, {"reference", " iv-ref"}})["main"]["DOCNO"],
      "IV-REF");
  EXPECT_NEAR(outstanding(), owed - 20, 0.005);
  expect_books_balanced();

  // The source of a copy is found the same way.
  ASSERT_EQ(value("create_record", numbered("SL_QT", "QT-REF", 30))["DOCNO"], "QT-REF");
  ASSERT_EQ(value("create_record", numbered("SL_QT", " QT-REF", 40))["DOCNO"], " QT-REF");
  const Json copied = value("create_record", {{"record_type", "SL_SO"},
                                              {"fields", Json::object()},
                                              {"copy_from", Json::array({"SL_QT", " qt-ref"})},
                                              {"preview", true}});
  ASSERT_EQ(copied["lines"].size(), 1u) << copied.dump();
  EXPECT_EQ(copied["lines"][0]["UNITPRICE"], 40);

  // A master's code: " custc" names " CUSTC", never CUSTC, and CUSTC once " CUSTC" is gone.
  for (const char* code : {"CUSTC", " CUSTC"}) {
    ASSERT_EQ(value("create_record", {{"record_type", "AR_CUSTOMER"},
                                      {"fields", {{"CODE", code}, {"COMPANYNAME", code}}}})["CODE"],
              code);
  }
  const Json gone =
      value("delete_record", {{"record_type", "AR_CUSTOMER"}, {"reference", " custc"}});
  EXPECT_EQ(gone["record"]["CODE"], " CUSTC");
  EXPECT_EQ(query("SELECT CODE FROM AR_CUSTOMER WHERE CODE = 'CUSTC'").size(), 1u);
  EXPECT_EQ(value("get_record",
                  {{"record_type", "AR_CUSTOMER"}, {"reference", " custc"}})["main"]["CODE"],
            "CUSTC");
}

// Numbers and codes that differ only in letter case or in blanks around them: a reference
// reaches the record it names exactly (as given, upper-cased, then trimmed) before any code the
// company stores in another case, whichever record was made first, for every kind of record. The
// write tools (update, cancel, delete) open the same record the read tool does, and change it
// alone: the others stay, and what the customer owes moves by the one invoice.
TEST_F(WriteToolsTest, AReferenceReachesItsStrictestMatchWhicheverWasMadeFirst) {
  struct Kind {
    const char* type;
    const char* label;
    const char* key;    // the field that holds the number or code
    const char* field;  // a text field update_record changes
  };
  const std::vector<Kind> kinds = {
      {"AR_CUSTOMER", "Customer", "CODE", "COMPANYNAME"},
      {"AP_SUPPLIER", "Supplier", "CODE", "COMPANYNAME"},
      {"ST_ITEM", "Stock item", "CODE", "DESCRIPTION"},
      {"GL_ACC", "GL account", "CODE", "DESCRIPTION"},
      {"SL_IV", "Sales invoice", "DOCNO", "DESCRIPTION"},
  };
  struct Case {
    std::vector<std::string> made;  // in the order they are made; {} stands for the case's number
    std::string reference;
    std::string reached;          // empty: no record is reached
    bool by_stored_code = false;  // reached (or refused) through the stored code: documents have
                                  // none, and answer "not found"
    std::string refused = {};     // the refusal, without its label and its last sentence
  };
  const std::vector<Case> cases = {
      // A blank after the reference: the database would match either case variant.
      {{"tz{}", "TZ{}"}, "TZ{} ", "TZ{}"},
      {{"tz{}", "TZ{}"}, "tz{} ", "tz{}"},
      {{"TZ{}", "tz{}"}, "tz{} ", "tz{}"},
      {{"TZ{}", "tz{}"}, "TZ{} ", "TZ{}"},
      // A blank in front: the record stored with it comes first.
      {{"TZ{}", " TZ{}"}, " tz{}", " TZ{}"},
      {{" TZ{}", "TZ{}"}, " tz{}", " TZ{}"},
      // A looser match only when no stricter one exists: the trimmed form in its own case before
      // a stored code in another, and a stored code with the blank before one without it.
      {{"TZ{}"}, " tz{} ", "TZ{}"},
      {{" Tz{}", "TZ{}"}, " tz{}", "TZ{}"},
      {{"tz{}"}, "TZ{} ", "tz{}", true},
      {{"Tz{}", " Tz{}"}, " tz{}", " Tz{}", true},
      {{" Tz{}", "Tz{}"}, " tz{}", " Tz{}", true},
      // Two stored codes match and neither exactly: refused, whichever was made first. The
      // database ignores a trailing blank, so a code stored with one is a twin too.
      {{"Kx{}", "kX{}"}, "kx{}", "", true, "kx{} matches more than one record: Kx{}, kX{}"},
      {{"kX{}", "Kx{}"}, "kx{}", "", true, "kx{} matches more than one record: Kx{}, kX{}"},
      {{"Kx{}", "kX{}"}, " kx{}", "", true, R"(" kx{}" matches more than one record: Kx{}, kX{})"},
      {{"Tb{}", "tB{} "},
       "tb{} ",
       "",
       true,
       R"("tb{} " matches more than one record: Tb{}, "tB{} ")"},
      {{"tB{} ", "Tb{}"},
       "tb{} ",
       "",
       true,
       R"("tb{} " matches more than one record: Tb{}, "tB{} ")"},
      // The database upper-cases both sides: ß stays ß, never SS.
      {{"Strasse{}", "Straße{}"}, "straße{}", "Straße{}", true},
      {{"Straße{}", "Strasse{}"}, "straße{}", "Straße{}", true},
      {{"Straße{}"}, "STRAßE{}", "Straße{}", true},
  };
  auto numbered = [](std::string text, int n) {
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
      text.replace(at, 2, "-" + std::to_string(n));
    }
    return text;
  };
  // Numbered apart for each kind: a customer or supplier is also a GL account of its code.
  int n = 0;
  for (const Kind& kind : kinds) {
    const bool document = std::string(kind.type) == "SL_IV";
    for (const Case& c : cases) {
      ++n;
      const std::string reference = numbered(c.reference, n);
      std::map<std::string, double> amounts;
      std::string made_list;
      for (const std::string& made : c.made) {
        const std::string code = numbered(made, n);
        Json fields = {{kind.key, code}, {kind.field, code}};
        Json arguments = {{"record_type", kind.type}};
        if (document) {
          fields["CODE"] = kCustomer;
          arguments["lines"] = Json::array(
              {{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"UNITPRICE", 10 * (amounts.size() + 1)}}});
        }
        if (std::string(kind.type) == "GL_ACC") fields["ACCTYPE"] = "EP";
        arguments["fields"] = fields;
        const Json created = value("create_record", arguments);
        ASSERT_EQ(created[kind.key], code) << created.dump();
        amounts[code] = created.value("DOCAMT", 0.0);
        made_list += (made_list.empty() ? "" : ", ") + text::quote_sql(code);
      }
      const std::string where = std::string(kind.type) + " " + reference;
      const Json by = {{"record_type", kind.type}, {"reference", reference}};
      if (document && c.by_stored_code) {
        const std::string trimmed(text::trim(reference));
        EXPECT_EQ(error_text("get_record", by),
                  std::string(kind.label) + " " + trimmed + " was not found")
            << where;
        continue;
      }
      Json change = by;
      change["fields"] = {{kind.field, "Reached"}};
      const double owed = outstanding();
      std::string reached;
      if (c.reached.empty()) {
        const std::string refused = std::string(kind.label) + " " + numbered(c.refused, n) +
                                    ". Give the code exactly as it is stored.";
        EXPECT_EQ(error_text("get_record", by), refused) << where;
        EXPECT_EQ(error_text("update_record", change), refused) << where;
        EXPECT_EQ(error_text("delete_record", by), refused) << where;
      } else {
        reached = numbered(c.reached, n);
        EXPECT_EQ(value("get_record", by)["main"][kind.key], reached) << where;
        EXPECT_EQ(value("update_record", change)[kind.key], reached) << where;
        if (document) {
          EXPECT_EQ(value("cancel_document",
                          {{"record_type", kind.type}, {"doc_no", reference}})["DOCNO"],
                    reached)
              << where;
          EXPECT_NEAR(outstanding(), owed - amounts[reached], 0.005) << where;
        }
        EXPECT_EQ(value("delete_record", by)["record"][kind.key], reached) << where;
      }
      // The others stay as they were made: neither changed nor deleted.
      std::vector<std::string> left;
      for (const std::string& made : c.made) {
        const std::string code = numbered(made, n);
        if (code != reached) left.push_back(code + " " + code);
      }
      const std::string key(kind.key);
      std::vector<std::string> stored;
      for (const Json& row : query("SELECT " + key + " AS K, " + kind.field + " AS F FROM " +
                                   kind.type + " WHERE " + key + " IN (" + made_list + ")")) {
        stored.push_back(row["K"].get<std::string>() + " " + row["F"].get<std::string>());
      }
      std::sort(stored.begin(), stored.end());
      std::sort(left.begin(), left.end());
      EXPECT_EQ(stored, left) << where;
      EXPECT_NEAR(outstanding(), owed - (reached.empty() ? 0 : amounts[reached]), 0.005) << where;
    }
  }
  expect_books_balanced();
}

TEST_F(WriteToolsTest, AWriteIsNeverSentTwice) {
  // The connection drops right after Save stored the invoice: one new invoice, and an error.
  std::int64_t before = count("SL_IV");
  fail_members("BizObject.Save=0x80010108:after");
  const std::string lost = error_text("create_record", invoice(false));
  fail_members("");
  EXPECT_EQ(count("SL_IV"), before + 1) << lost;
  EXPECT_EQ(lost,
            "The connection to Tallyra was lost after the sales invoice for 300-A0001 was sent to "
            "be saved, so it may have been stored. Before trying again, find its number with "
            "run_query (SELECT FIRST 5 DOCNO, DOCDATE FROM SL_IV ORDER BY DOCKEY DESC), then look "
            "for it by its number with get_record (record_type SL_IV).");

  // The connection drops before Save: the whole work runs once more, and one invoice is made.
  before = count("SL_IV");
  fail_members("BizObject.New=0x80010108");
  const Json retried = value("create_record", invoice(false));
  fail_members("");
  EXPECT_EQ(retried["created"], true);
  EXPECT_EQ(count("SL_IV"), before + 1);

  // Saved, then reading it back fails: a success that says so, never an error.
  before = count("SL_IV");
  fail_members("BizObject.DataSets=0x80010108@3");
  const Json saved = value("create_record", invoice(false));
  fail_members("");
  EXPECT_EQ(count("SL_IV"), before + 1);
  EXPECT_EQ(saved["created"], true) << saved.dump();
  EXPECT_TRUE(saved.contains("summary_unavailable")) << saved.dump();
  EXPECT_TRUE(saved.contains("DOCNO")) << saved.dump();

  // A delete whose connection drops after the application deleted: not run again.
  const Json quotation =
      value("create_record", {{"record_type", "SL_QT"},
                              {"fields", {{"CODE", kCustomer}}},
                              {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}}})}});
  before = count("SL_QT");
  fail_members("BizObject.Delete=0x80010108:after");
  const std::string deleted =
      error_text("delete_record", {{"record_type", "SL_QT"}, {"reference", quotation["DOCNO"]}});
  fail_members("");
  EXPECT_EQ(count("SL_QT"), before - 1) << deleted;
  const std::string number = quotation["DOCNO"].get<std::string>();
  EXPECT_EQ(deleted, "The connection to Tallyra was lost after the quotation " + number +
                         " was sent to be deleted, so it may have been deleted. Before trying "
                         "again, look for it by its number with get_record (record_type SL_QT, "
                         "reference " +
                         number + ").");
}

}  // namespace
}  // namespace tallyra::records_test

namespace tallyra::records_test {
namespace {

// The summary read after Save loses the connection at its first field: the change stands, the
// answer says the summary could not be read (never a summary short of fields), the work is not
// run again, and the lost application object is let go, so the next call reads on a fresh one.
TEST_F(WriteToolsTest, ASummaryLostAfterSaveIsNotedNotShortened) {
  const std::string number = value("create_record", invoice(false))["DOCNO"];
  const std::string lost_line = "Tallyra connection lost (0x800706ba); reconnecting";
  const int reconnects = log_lines_with(lost_line);
  // FindField's first call finds CANCELLED to set it; the second is the summary's first field.
  fail_members("Dataset.FindField=0x800706BA:always@2");
  const std::string answer =
      text("cancel_document", {{"record_type", "SL_IV"}, {"doc_no", number}});
  fail_members("");
  EXPECT_EQ(answer,
            R"({"summary_unavailable":"The record was saved, but reading it back failed (The RPC )"
            R"(server is unavailable.). Do not write it again: look it up with get_record."})");
  EXPECT_EQ(log_lines_with(lost_line), reconnects + 1);
  const Json record = value("get_record", {{"record_type", "SL_IV"}, {"reference", number}});
  EXPECT_EQ(record["main"]["CANCELLED"], true) << record.dump();
  EXPECT_EQ(log_lines_with(lost_line), reconnects + 1);
}

class ConcurrentWritesTest : public RecordTest {};

TEST_F(ConcurrentWritesTest, FiftyCreatesAtOnceGiveFiftyNumbers) {
  const std::int64_t before = count("SL_IV");
  std::vector<std::future<mcp::Outcome>> calls;
  for (int i = 0; i < 50; ++i) {
    Json params = Json::object();
    params["name"] = "create_record";
    params["arguments"] = {{"record_type", "SL_IV"},
                           {"fields", {{"CODE", kCustomer}, {"DOCDATE", "2026-12-03"}}},
                           {"lines", Json::array({{{"ITEMCODE", "SUGAR-1KG"}, {"QTY", i + 1}}})}};
    calls.push_back(
        asio::co_spawn(pool(), handle_tool_call(server(), tools(), params), asio::use_future));
  }
  std::set<std::string> numbers;
  for (auto& call : calls) {
    const Json result = std::get<Json>(call.get());
    ASSERT_EQ(result["isError"], false) << result.dump();
    numbers.insert(Json::parse(result["content"][0]["text"].get<std::string>())["DOCNO"]);
  }
  EXPECT_EQ(numbers.size(), 50u);
  EXPECT_EQ(count("SL_IV"), before + 50);
  expect_books_balanced();
}

}  // namespace
}  // namespace tallyra::records_test

namespace tallyra::records_test {
namespace {

class CopyAndDefaultsTest : public RecordTest {};

TEST_F(CopyAndDefaultsTest, AnOrderCopiedFromAQuotationTakesItsLinesAndParty) {
  const Json quotation =
      value("create_record",
            {{"record_type", "SL_QT"},
             {"fields", {{"CODE", kCustomer}, {"DOCDATE", "2026-12-04"}}},
             {"lines", Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 2}, {"UNITPRICE", 25}},
                                    {{"ITEMCODE", "OIL-2KG"}, {"QTY", 1}, {"UNITPRICE", 12}}})}});
  const std::string number = quotation["DOCNO"];
  const Json order =
      value("create_record", {{"record_type", "SL_SO"},
                              {"fields", {{"DOCDATE", "2026-12-05"}}},
                              {"copy_from", Json::array({"sl_qt", " " + number + " "})}});
  EXPECT_EQ(order["CODE"], kCustomer);
  EXPECT_EQ(order["DOCAMT"], quotation["DOCAMT"]);
  const Json read = value("get_record", {{"record_type", "SL_SO"}, {"reference", order["DOCNO"]}});
  ASSERT_EQ(read["cdsDocDetail"].size(), 2u) << read.dump();
  EXPECT_EQ(read["cdsDocDetail"][0]["SEQ"], 1000);
  EXPECT_EQ(read["cdsDocDetail"][1]["SEQ"], 2000);
  EXPECT_EQ(read["cdsDocDetail"][0]["FROMDOCTYPE"], "QT");
  EXPECT_EQ(read["cdsDocDetail"][0]["FROMDOCKEY"], quotation["DOCKEY"]);
}

TEST_F(CopyAndDefaultsTest, RefusalsOfTheCopyAndTheAccountDefaults) {
  const std::int64_t orders = count("SL_SO");
  const std::int64_t accounts = count("GL_ACC");
  EXPECT_EQ(
      error_text("create_record", {{"record_type", "SL_SO"},
                                   {"fields", Json::object()},
                                   {"copy_from", {{"record_type", "SL_QT"}, {"doc_no", " q9 "}}}}),
      "Quotation q9 was not found");
  EXPECT_EQ(error_text("create_record", {{"record_type", "SL_SO"},
                                         {"fields", Json::object()},
                                         {"copy_from", Json::array({"SL_QT"})}}),
            "failed to deserialize parameters: invalid length 1, expected struct CopyFrom with 2 "
            "elements");
  EXPECT_EQ(error_text("create_record", {{"record_type", "GL_ACC"},
                                         {"fields", {{"CODE", "999-001"}, {"acctype", "zz"}}}}),
            "Parent account _ZZ_ not found");
  EXPECT_EQ(count("SL_SO"), orders);
  EXPECT_EQ(count("GL_ACC"), accounts);
}

TEST_F(CopyAndDefaultsTest, AMasterPreviewSavesNothing) {
  const std::int64_t customers = count("AR_CUSTOMER");
  const Json preview = value(
      "create_record", {{"record_type", "AR_CUSTOMER"},
                        {"fields", {{"CODE", "300-Z0009"}, {"COMPANYNAME", "Preview Sdn. Bhd."}}},
                        {"preview", true}});
  EXPECT_EQ(preview.dump(),
            R"({"record_type":"AR_CUSTOMER","preview":true,"saved":false,"header":)"
            R"({"CODE":"300-Z0009","COMPANYNAME":"Preview Sdn. Bhd.","CURRENCYCODE":"MYR"}})");
  EXPECT_EQ(count("AR_CUSTOMER"), customers);
}

}  // namespace
}  // namespace tallyra::records_test
