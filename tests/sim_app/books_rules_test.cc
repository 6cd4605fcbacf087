// The business engine's own checks of amounts, references and saves at the same moment: amounts
// are worked out without ever wrapping around and refused past what their fields hold, an empty
// or blank-padded reference finds only its exact record, and two applications saving into one
// company at once both save, each under its own number.
#include <set>
#include <thread>
#include <vector>

#include "demo_books.h"
#include "sim/app/save_conflicts.h"

namespace tallyra::sim {
namespace {

// Fixture adding new_invoice. It fills a sales invoice for 300-A0001 line by line and leaves the
// invoice open, so the caller can Save or Cancel it.
class BooksRulesTest : public DemoBooksTest {
 protected:
  // A new sales invoice of 300-A0001 with one line per (quantity, price); the first refusal of
  // a Post, "" when every line was posted.
  std::string new_invoice(const ComRef& invoice,
                          const std::vector<std::pair<double, double>>& lines) {
    EXPECT_EQ(call(invoice, u"New"), "");
    EXPECT_EQ(failure(put(section(invoice, u"MainDataSet"), u"CODE", "300-A0001")), "");
    ComRef rows = section(invoice, u"cdsDocDetail");
    for (const auto& [qty, price] : lines) {
      EXPECT_EQ(call(rows, u"Append"), "");
      EXPECT_EQ(failure(put(rows, u"ITEMCODE", "RICE-5KG")), "");
      EXPECT_EQ(failure(put(rows, u"QTY", qty)), "");
      EXPECT_EQ(failure(put(rows, u"UNITPRICE", price)), "");
      // A refused Post returns at once, so later lines are never appended. The line number in the
      // message counts from 1.
      const std::string refused = call(rows, u"Post");
      if (!refused.empty()) return refused;
    }
    return "";
  }
};

TEST_F(BooksRulesTest, AmountsPastTheirFieldsAreRefusedAndNeverWrap) {
  struct Case {
    std::vector<std::pair<double, double>> lines;
    std::string message;
  };
  // The shared limit text: the largest amount with 16 digits before the point and 2 after, in
  // either sign.
  const std::string limit = "at most 9999999999999999.99 either way, got ";
  const Case cases[] = {
      {{{1e8, 1e9}}, "AMOUNT is out of range: " + limit + "100000000000000000.00 (line 1)."},
      {{{9e10, 9e10}}, "AMOUNT is out of range: " + limit + "8100000000000000000000.00 (line 1)."},
      {{{1e12, 1e6}}, "AMOUNT is out of range: " + limit + "1000000000000000000.00 (line 1)."},
      {{{-1e12, 1e6}}, "AMOUNT is out of range: " + limit + "-1000000000000000000.00 (line 1)."},
      {{{1, 10}, {1e12, 1e6}},
       "AMOUNT is out of range: " + limit + "1000000000000000000.00 (line 2)."},
  };
  const std::string invoices = scalar("SELECT COUNT(*) FROM SL_IV");
  for (const Case& c : cases) {
    ComRef invoice = biz(u"SL_IV");
    EXPECT_EQ(new_invoice(invoice, c.lines), c.message);
    // Save repeats the refusal, so a line refused at Post also blocks the save.
    EXPECT_EQ(call(invoice, u"Save"), c.message);
    EXPECT_EQ(call(invoice, u"Cancel"), "");
  }
  // Lines that each fit but together do not.
  ComRef invoice = biz(u"SL_IV");
  // Each line is 1e6 x 6e9 = 6e15, within the limit, so both post. Their total of 1.2e16 is over
  // the limit and is refused only at Save, as DOCAMT.
  EXPECT_EQ(new_invoice(invoice, {{1e6, 6e9}, {1e6, 6e9}}), "");
  EXPECT_EQ(call(invoice, u"Save"), "DOCAMT is out of range: " + limit + "12000000000000000.00.");
  EXPECT_EQ(call(invoice, u"Cancel"), "");
  // An unchanged invoice count shows that none of the refused invoices was stored.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM SL_IV"), invoices);

  // Values past their fields are refused as they are put.
  ComRef payment = biz(u"AR_PM");
  ASSERT_EQ(call(payment, u"New"), "");
  ComRef main = section(payment, u"MainDataSet");
  // 1e16 is refused and quoted as 1E+16; 999999999999999.0 fits and is accepted.
  EXPECT_EQ(failure(put(main, u"DOCAMT", 1e16)), "DOCAMT is out of range: " + limit + "1E+16.");
  EXPECT_EQ(failure(put(main, u"DOCAMT", 999999999999999.0)), "");
  // Dates outside 0001-01-01 to 9999-12-31 are refused at the put, both a five-digit year and year
  // zero. The first valid day, 0001-01-01, is accepted.
  EXPECT_EQ(failure(put(main, u"DOCDATE", "10000-01-01")),
            "DOCDATE is out of range: dates run from 0001-01-01 to 9999-12-31, got 10000-01-01.");
  EXPECT_EQ(failure(put(main, u"DOCDATE", "0000-12-31")),
            "DOCDATE is out of range: dates run from 0001-01-01 to 9999-12-31, got 0000-12-31.");
  EXPECT_EQ(failure(put(main, u"DOCDATE", "0001-01-01")), "");
  // Text is checked against each field's length: 200 characters for DESCRIPTION and 16000 for
  // NOTE. Exactly 16000 is still accepted.
  EXPECT_EQ(failure(put(main, u"DESCRIPTION", std::string(201, 'x'))),
            "DESCRIPTION is too long: at most 200 characters, got 201.");
  // The section is taken before New and still serves the fresh record that New starts.
  ComRef invoice_main = section(invoice, u"MainDataSet");
  ASSERT_EQ(call(invoice, u"New"), "");
  EXPECT_EQ(failure(put(invoice_main, u"NOTE", std::string(100000, 'x'))),
            "NOTE is too long: at most 16000 characters, got 100000.");
  EXPECT_EQ(failure(put(invoice_main, u"NOTE", std::string(16000, 'x'))), "");
  EXPECT_EQ(call(invoice, u"Cancel"), "");
  EXPECT_EQ(call(payment, u"Cancel"), "");
  ComRef lines = section(invoice, u"cdsDocDetail");
  ASSERT_EQ(call(invoice, u"New"), "");
  ASSERT_EQ(call(lines, u"Append"), "");
  // QTY has its own limit, with four decimals. 1e14 is just past 99999999999999.9999 and is quoted
  // without decimals.
  EXPECT_EQ(failure(put(lines, u"QTY", 1e14)),
            "QTY is out of range: at most 99999999999999.9999 either way, got 100000000000000.");
  expect_books_balance();
}

TEST_F(BooksRulesTest, AReferenceFindsOnlyItsExactRecord) {
  // Two invoices go straight into the database: one whose DOCNO is two blanks and one plain
  // IV-PAD. The lookups below show whether blanks are trimmed or padded.
  ASSERT_TRUE(database_->execute(
      {"INSERT INTO SL_IV (DOCKEY, DOCNO, DOCDATE, CODE) VALUES (990001, '  ', '2026-01-01', "
       "'300-A0001')",
       "INSERT INTO SL_IV (DOCKEY, DOCNO, DOCDATE, CODE) VALUES (990002, 'IV-PAD', '2026-01-01', "
       "'300-A0001')"}));
  ComRef invoice = biz(u"SL_IV");
  auto key = [&](std::u16string_view text) {
    const auto found = call_member(invoice, u"FindKeyByRef",
                                   {Variant::bstr(u"DocNo"), Variant::bstr(std::u16string(text))});
    // A miss, an empty variant, is mapped to -1 so that it can be compared like a key.
    return found.result.vt == platform::kVtEmpty ? -1 : found.result.i;
  };
  // The empty string and a single blank both miss the two-blank number, while two blanks find
  // 990001. A trailing blank misses IV-PAD.
  EXPECT_EQ(key(u""), -1);
  EXPECT_EQ(key(u" "), -1);
  EXPECT_EQ(key(u"  "), 990001);
  EXPECT_EQ(key(u"IV-PAD "), -1);
  EXPECT_EQ(key(u"IV-PAD"), 990002);

  ComRef customer = biz(u"AR_CUSTOMER");
  auto param = object_member(object_member(customer, u"Params"), u"Find", {Variant::bstr(u"Code")});
  // The Code param filters Open the same way. An empty code and one with a trailing blank open no
  // rows, and the exact code opens one.
  for (const auto& [code, count] : std::vector<std::pair<std::u16string, std::int32_t>>{
           {u"", 0}, {u"300-C0001 ", 0}, {u"300-C0001", 1}}) {
    ASSERT_EQ(failure(put_member(param, u"Value", Variant::bstr(code))), "");
    ASSERT_EQ(call(customer, u"Open"), "");
    EXPECT_EQ(call_member(section(customer, u"MainDataSet"), u"RecordCount").result.i, count);
  }
}

TEST_F(BooksRulesTest, TwoApplicationsSavingAtOnceEachTakeTheirOwnNumber) {
  // Twelve saves per application, so 24 distinct numbers and 24 new rows are expected.
  constexpr int kEach = 12;
  std::vector<std::string> numbers[2];
  std::vector<std::string> refusals[2];
  auto save_payments = [&](int which) {
    // Each thread builds its own application on the same company file, so the two meet only in the
    // database.
    ComRef app = new_application({CompanyFile{file_, false}, open_company_file});
    ComRef objects = object_member(app, u"BizObjects");
    for (int i = 0; i < kEach; ++i) {
      ComRef payment = object_member(objects, u"Find", {Variant::bstr(u"AR_PM")});
      // Inside the worker, results are collected rather than asserted, and they are checked after
      // the join.
      call(payment, u"New");
      ComRef main = section(payment, u"MainDataSet");
      failure(put(main, u"CODE", "300-A0001"));
      failure(put(main, u"PAYMENTMETHOD", "310-000"));
      // The two threads pay different amounts, 1 and 2.
      failure(put(main, u"DOCAMT", 1.0 + which));
      const std::string saved = call(payment, u"Save");
      if (saved.empty()) {
        numbers[which].push_back(text(main, u"DOCNO"));
      } else {
        refusals[which].push_back(saved);
      }
    }
  };
  const std::string payments = scalar("SELECT COUNT(*) FROM AR_PM");
  // The second application saves on its own thread while the first saves on the test thread, so
  // their saves overlap.
  std::thread other(save_payments, 1);
  save_payments(0);
  other.join();
  EXPECT_EQ(refusals[0], std::vector<std::string>{});
  EXPECT_EQ(refusals[1], std::vector<std::string>{});
  std::set<std::string> distinct(numbers[0].begin(), numbers[0].end());
  distinct.insert(numbers[1].begin(), numbers[1].end());
  // The two lists are merged into one set. A size of 24 means no document number was handed out
  // twice.
  EXPECT_EQ(distinct.size(), 2u * kEach);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM AR_PM"), std::to_string(std::stoi(payments) + 2 * kEach));
  expect_books_balance();
}

// What a save that collided with another process's says, in the application's words.
TEST(SaveCollisionTest, TheDatabasesWordsNeverReachTheCaller) {
  // Builds a one-row record of the given type with a single text field in its main section. That
  // is enough for collision_refusal to quote the value.
  auto record_of = [](std::string_view type, const char* field, const char* value) {
    BizRecord record(*find_biz_type(type), std::make_shared<Session>());
    record.sections.push_back(section_of(kMainSection, {{field, ColumnKind::kText}}));
    record.main().rows.push_back({Value{std::string(value)}});
    return record;
  };
  const ToolError duplicate = ToolError::internal(
      "violation of PRIMARY or UNIQUE KEY constraint \"PK_AREA\" on table \"AREA\"");
  const ToolError docno = ToolError::internal(
      "attempt to store duplicate value (visible to active transactions) in unique index "
      "\"UX_AR_PM_DOCNO\"");
  const ToolError conflict =
      ToolError::internal("deadlock\nupdate conflicts with concurrent update");
  const ToolError other = ToolError::input("Customer 300-X not found.");
  // collided recognises a key violation, a duplicate index value and an update conflict from the
  // database's text, but not an input error.
  for (const ToolError* error : {&duplicate, &docno, &conflict}) {
    EXPECT_TRUE(collided(*error)) << error->text();
  }
  EXPECT_FALSE(collided(other));

  BizRecord payment = record_of("AR_PM", "DOCNO", "PM-00009");
  // A clash on the document number quotes DOCNO from the record, and an update conflict gives a
  // general message to save again. Any other error passes through with its own text.
  EXPECT_EQ(collision_refusal(payment, docno).text(),
            "Document number PM-00009 was taken by another user at the same time; save again.");
  EXPECT_EQ(collision_refusal(payment, conflict).text(),
            "Another user saved at the same time; save again.");
  EXPECT_EQ(collision_refusal(payment, other).text(), "Customer 300-X not found.");
  BizRecord area = record_of("AREA", "CODE", "KL");
  // For a master record, a key violation is reported in terms of the CODE that already exists.
  EXPECT_EQ(collision_refusal(area, duplicate).text(), "Code KL already exists.");
}

}  // namespace
}  // namespace tallyra::sim
