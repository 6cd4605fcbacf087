// A posting save is never sent twice: a lost connection before Save runs the whole save once more
// on a fresh login; one reported by Save is answered, saying the record may have been stored and
// how to look for it; one in the read-back after a successful Save is a success that says its
// summary could not be read. The database is counted after each call.
#include <future>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "writes_fixture.h"

namespace tallyra::writes_test {
namespace {

const Json kLine = {{"description", "Service"}, {"unit_price", 100}};

Json invoice_args(const std::string& doc_no = "") {
  Json args = {{"customer_code", "300-A0001"}, {"doc_date", "2026-12-02"}, {"lines", {kLine}}};
  if (!doc_no.empty()) args["doc_no"] = doc_no;
  return args;
}

class SaveOnceTest : public PostingTest {};

TEST_F(SaveOnceTest, ALostConnectionBeforeSaveRunsTheSaveOnceMore) {
  const std::int64_t invoices = count("SL_IV");
  const std::string lost_line = " INFO Tallyra connection lost (0x80010108); reconnecting";
  const int lost = log_lines_with(lost_line);
  const int reconnects = log_lines_with("reconnecting");
  fail_members("BizObject.New=0x80010108");
  const Json saved = value("create_sales_invoice", invoice_args());
  EXPECT_EQ(saved["DOCAMT"], 100);
  EXPECT_EQ(count("SL_IV"), invoices + 1);
  EXPECT_EQ(log_lines_with(lost_line), lost + 1);

  // Lost again on the second run: that answer stands, and there is no third.
  fail_members("BizObject.New=0x800706ba:always");
  EXPECT_EQ(error_text("create_sales_invoice", invoice_args()).empty(), false);
  EXPECT_EQ(count("SL_IV"), invoices + 1);
  EXPECT_EQ(log_lines_with("reconnecting"), reconnects + 2);
}

TEST_F(SaveOnceTest, ALostConnectionInTheFillIsRetriedWithAFreshObject) {
  const std::int64_t lines = count("SL_IVDTL");
  const std::int64_t invoices = count("SL_IV");
  fail_members("Dataset.Post=0x80010105@2");  // the second line's Post, first run
  const Json saved = value("create_sales_invoice", {{"customer_code", "300-A0001"},
                                                    {"doc_date", "2026-12-02"},
                                                    {"lines", {kLine, kLine, kLine}}});
  EXPECT_EQ(saved["DOCAMT"], 300);
  EXPECT_EQ(count("SL_IV"), invoices + 1);
  EXPECT_EQ(count("SL_IVDTL"), lines + 3);
}

TEST_F(SaveOnceTest, ALostConnectionFromSaveOrTheReadBackIsAnsweredNotRepeated) {
  struct Case {
    const char* rule;
    Json arguments;
    const char* tool;
    const char* table;
    int stored;  // records the call leaves behind
    std::string message;
  };
  const std::string tail =
      " was sent to be saved, so it may have been stored. Before trying again, ";
  const std::vector<Case> cases = {
      {"BizObject.Save=0x80010108:after", invoice_args("IV-LOST1"), "create_sales_invoice", "SL_IV",
       1,
       "The connection to Tallyra was lost after the sales invoice IV-LOST1" + tail +
           "look for it by its number with get_record (record_type SL_IV, reference IV-LOST1)."},
      {"BizObject.Save=0x80010108", invoice_args(), "create_sales_invoice", "SL_IV", 0,
       "The connection to Tallyra was lost after the sales invoice for customer 300-A0001" + tail +
           "look for the one dated 2026-12-02 with outstanding_invoices for customer 300-A0001, "
           "then by its number with get_record (record_type SL_IV)."},
      {"BizObject.Save=0x800706ba:after",
       {{"customer_code", "300-a0001"},
        {"doc_date", "2026-12-02"},
        {"amount", 1},
        {"payment_method", "310-001"}},
       "create_customer_payment",
       "AR_PM",
       1,
       "The connection to Tallyra was lost after the customer payment for customer 300-A0001" +
           tail +
           "look for the one dated 2026-12-02 with statement for customer 300-A0001, then by its "
           "number with get_record (record_type AR_PM)."},
      {"BizObject.Save=0x80010108:after",
       {{"code", "p-lost"}, {"company_name", "Lost"}},
       "create_customer",
       "AR_CUSTOMER",
       1,
       "The connection to Tallyra was lost after the customer P-LOST" + tail +
           "look for it with search_customers (text P-LOST)."},
      // A number or code with a blank around it names another record than its trimmed form: it
      // is shown as given, in quotes.
      {"BizObject.Save=0x80010108:after", invoice_args(" iv-lost2"), "create_sales_invoice",
       "SL_IV", 1,
       "The connection to Tallyra was lost after the sales invoice \" iv-lost2\"" + tail +
           "look for it by its number with get_record (record_type SL_IV, reference \" "
           "iv-lost2\")."},
      {"BizObject.Save=0x80010108:after",
       {{"code", " p-lost2"}, {"company_name", "Lost"}},
       "create_customer",
       "AR_CUSTOMER",
       1,
       "The connection to Tallyra was lost after the customer \" P-LOST2\"" + tail +
           "look for it with search_customers (text \" P-LOST2\")."},
      // Quote marks or a backslash in the number or code itself: shown as a JSON string, so that
      // it never reads as a number with blanks around it.
      {"BizObject.Save=0x80010108:after", invoice_args("\" IV-LOST3\""), "create_sales_invoice",
       "SL_IV", 1,
       R"(The connection to Tallyra was lost after the sales invoice "\" IV-LOST3\"")" + tail +
           R"(look for it by its number with get_record (record_type SL_IV, reference "\" IV-LOST3\"").)"},
      {"BizObject.Save=0x80010108:after",
       {{"code", "p\\lost3"}, {"company_name", "Lost"}},
       "create_customer",
       "AR_CUSTOMER",
       1,
       R"(The connection to Tallyra was lost after the customer "P\\LOST3")" + tail +
           R"(look for it with search_customers (text "P\\LOST3").)"},
  };
  for (const Case& c : cases) {
    const std::int64_t before = count(c.table);
    const int reconnects = log_lines_with("reconnecting");
    fail_members(c.rule);
    EXPECT_EQ(error_text(c.tool, c.arguments), c.message) << c.rule;
    fail_members("");
    EXPECT_EQ(count(c.table), before + c.stored) << c.rule;
    // The lost application object is let go (and logged so); the next job logs in afresh.
    EXPECT_EQ(log_lines_with("reconnecting"), reconnects + 1) << c.rule;
    expect_books_balanced();
  }
  // The next call logs in afresh and works.
  EXPECT_EQ(value("create_sales_invoice", invoice_args())["CODE"], "300-A0001");

  // Save went through and the read-back after it loses the connection (the fill looks up two
  // sections; the third DataSets is the read-back): a success that says so, every key field that
  // could still be read kept, and the lost application object let go all the same.
  const std::int64_t before = count("SL_IV");
  const int reconnects = log_lines_with("reconnecting");
  fail_members("BizObject.DataSets=0x800706be@3");
  const Json saved = value("create_sales_invoice", invoice_args());
  fail_members("");
  EXPECT_EQ(count("SL_IV"), before + 1);
  EXPECT_EQ(saved["DOCAMT"], 100) << saved.dump();
  EXPECT_TRUE(saved.contains("DOCNO")) << saved.dump();
  EXPECT_EQ(saved["summary_unavailable"],
            "The record was saved, but reading it back failed (The remote procedure call "
            "failed.). Do not write it again: look for the one dated 2026-12-02 with "
            "outstanding_invoices for customer 300-A0001, then by its number with get_record "
            "(record_type SL_IV).");
  EXPECT_EQ(log_lines_with("reconnecting"), reconnects + 1);
}

// Saved, and nothing can be read back: the answer still names the record by what the caller gave,
// and where the application numbered it, says where to find it.
TEST_F(SaveOnceTest, ASaveThatCannotBeReadBackIsNamedAsTheCallerGaveIt) {
  struct Case {
    const char* rule;  // every read after the fill's two (or one) section look-ups fails
    const char* tool;
    Json arguments;
    const char* table;
    std::string answer;
  };
  const std::string saved =
      R"({"summary_unavailable":"The record was saved, but reading it back failed (The remote )"
      R"(procedure call failed.). Do not write it again: )";
  // Numbered by the application: found among the customer's documents of the day.
  const std::string invoice_by_day =
      R"({"CODE":"300-A0001",)" + saved.substr(1) +
      R"(look for the one dated 2026-12-02 with outstanding_invoices for customer )"
      R"(300-A0001, then by its number with get_record (record_type SL_IV)."})";
  const std::string payment_by_day =
      R"({"CODE":"300-A0001",)" + saved.substr(1) +
      R"(look for the one dated 2026-12-03 with statement for customer 300-A0001, then by )"
      R"(its number with get_record (record_type AR_PM)."})";
  const Json payment = {{"customer_code", "300-a0001"},
                        {"doc_date", " 2026-12-03 "},
                        {"amount", 1},
                        {"payment_method", "310-001"}};
  Json new_payment = payment;
  new_payment["doc_no"] = "<<New>>";
  const std::vector<Case> cases = {
      {"BizObject.DataSets=0x800706be:always@3", "create_sales_invoice", invoice_args("IV-NAMED1"),
       "SL_IV",
       R"({"DOCNO":"IV-NAMED1","CODE":"300-A0001",)" + saved.substr(1) +
           R"(look for it by its number with get_record (record_type SL_IV, reference )"
           R"(IV-NAMED1)."})"},
      {"BizObject.DataSets=0x800706be:always@3", "create_sales_invoice", invoice_args(), "SL_IV",
       invoice_by_day},
      {"BizObject.DataSets=0x800706be:always@2", "create_customer_payment", payment, "AR_PM",
       payment_by_day},
      // "<<New>>" asks the application for a number, as an empty doc_no does: it is no number
      // to look for.
      {"BizObject.DataSets=0x800706be:always@3", "create_sales_invoice", invoice_args("<<New>>"),
       "SL_IV", invoice_by_day},
      {"BizObject.DataSets=0x800706be:always@2", "create_customer_payment", new_payment, "AR_PM",
       payment_by_day},
      // Only "<<New>>" exactly: with blanks around it, it is a number like any other.
      {"BizObject.DataSets=0x800706be:always@3", "create_sales_invoice", invoice_args(" <<New>> "),
       "SL_IV",
       R"({"DOCNO":" <<New>> ","CODE":"300-A0001",)" + saved.substr(1) +
           R"(look for it by its number with get_record (record_type SL_IV, reference )"
           R"(\" <<New>> \")."})"},
      {"BizObject.DataSets=0x800706be:always@3",
       "create_customer",
       {{"code", "p-named"}, {"company_name", "Named"}},
       "AR_CUSTOMER",
       R"({"CODE":"P-NAMED",)" + saved.substr(1) +
           R"(look for it with search_customers (text P-NAMED)."})"},
  };
  for (const Case& c : cases) {
    const std::int64_t before = count(c.table);
    fail_members(c.rule);
    const std::string answer = text(c.tool, c.arguments);
    fail_members("");
    EXPECT_EQ(answer, c.answer) << c.tool;
    EXPECT_EQ(count(c.table), before + 1) << c.tool;
    expect_books_balanced();
  }
}

TEST_F(SaveOnceTest, ARefusedSaveIsTheApplicationsMessageAndNotRetried) {
  const std::int64_t before = count("SL_IV");
  fail_members("BizObject.Save=0x80004005");
  const std::string shown = error_text("create_sales_invoice", invoice_args());
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown.find("may have been stored"), std::string::npos) << shown;
  EXPECT_EQ(count("SL_IV"), before);
}

TEST_F(SaveOnceTest, ThirtyInvoicesAndThirtyPaymentsAtOnceForOneCustomer) {
  make_customer("P-MANY");
  std::vector<std::future<Json>> calls;
  for (int i = 0; i < 30; ++i) {
    Json line = {{"description", "Item"}, {"qty", i + 1}, {"unit_price", 10.5}};
    calls.push_back(asio::co_spawn(
        pool(),
        call_async("create_sales_invoice",
                   {{"customer_code", "P-MANY"}, {"doc_date", "2026-12-03"}, {"lines", {line}}}),
        asio::use_future));
    calls.push_back(
        asio::co_spawn(pool(),
                       call_async("create_customer_payment", {{"customer_code", "P-MANY"},
                                                              {"doc_date", "2026-12-03"},
                                                              {"amount", 7.25},
                                                              {"payment_method", "310-000"}}),
                       asio::use_future));
  }
  std::set<std::string> numbers;
  double owed = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Json answer = calls[i].get();
    ASSERT_FALSE(answer.value("isError", true)) << answer.dump();
    const Json saved = Json::parse(answer["content"][0]["text"].get<std::string>());
    numbers.insert(saved["DOCNO"].get<std::string>());
    owed += (i % 2 == 0 ? 1 : -1) * saved["DOCAMT"].get<double>();
  }
  EXPECT_EQ(numbers.size(), 60u);
  EXPECT_EQ(count("SL_IV", "CODE = 'P-MANY'"), 30);
  EXPECT_EQ(count("AR_PM", "CODE = 'P-MANY'"), 30);
  EXPECT_NEAR(first("SELECT OUTSTANDING FROM AR_CUSTOMER WHERE CODE = 'P-MANY'")["OUTSTANDING"]
                  .get<double>(),
              owed, 0.005);
  EXPECT_NEAR(owed, 10.5 * 465 - 7.25 * 30, 0.005);
  expect_books_balanced();
}

}  // namespace
}  // namespace tallyra::writes_test
