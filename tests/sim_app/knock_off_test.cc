// Payments that knock off invoices: writing CODE lists the party's open documents, Save checks
// the amounts, and the invoices' PAYMENTAMT follows every save, cancel, reinstatement and delete.
#include "demo_books.h"

namespace tallyra::sim {
namespace {

// SetUp picks one invoice and records its PAYMENTAMT before each test, so each check compares with
// the amount paid before the test.
class KnockOffTest : public DemoBooksTest {
 protected:
  // The oldest open invoice of 300-D0001 (partly paid in the demo company): DOCNO and DOCKEY.
  void SetUp() override {
    // The invoice chosen is the first by DOCDATE, then DOCNO, among uncancelled AR_IV rows of
    // 300-D0001 whose balance is not zero.
    docno_ = scalar(
        "SELECT FIRST 1 DOCNO FROM AR_IV WHERE CODE = '300-D0001' AND CANCELLED = FALSE AND "
        "DOCAMT - PAYMENTAMT <> 0 ORDER BY DOCDATE, DOCNO");
    key_ = scalar("SELECT DOCKEY FROM AR_IV WHERE DOCNO = '" + docno_ + "'");
    paid_ = paid();
  }

  // Returns the amount as the database writes it, which is the same form plus() returns, so the
  // two compare as text.
  std::string paid() { return scalar("SELECT PAYMENTAMT FROM AR_IV WHERE DOCKEY = " + key_); }
  // The database does the sum and casts it to NUMERIC(18,2), so the result has the same
  // two-decimal text form paid() returns. The amount is spliced into the SQL as it stands, so it
  // must be number text, and a negative value such as "-100" subtracts.
  std::string plus(const std::string& amount, const char* more) {
    return scalar("SELECT CAST(" + amount + " + " + more + " AS NUMERIC(18,2)) FROM RDB$DATABASE");
  }

  // A new payment of 300-D0001 by bank of `amount`, knocking `applied` off the invoice; the
  // refusal of the knock-off row's Post in `refused` ("" when it was posted).
  ComRef new_payment(double amount, const Variant& applied, std::string* refused = nullptr) {
    // Writing CODE fills cdsKnockOff with the party's open documents, so at least one row is
    // expected.
    ComRef payment = biz(u"AR_PM");
    EXPECT_EQ(call(payment, u"New"), "");
    ComRef main = section(payment, u"MainDataSet");
    EXPECT_EQ(failure(put(main, u"CODE", "300-D0001")), "");
    EXPECT_EQ(failure(put(main, u"PAYMENTMETHOD", "310-001")), "");
    EXPECT_EQ(failure(put(main, u"DOCAMT", amount)), "");
    ComRef rows = section(payment, u"cdsKnockOff");
    EXPECT_GT(call_member(rows, u"RecordCount").result.i, 0);
    // Only the row whose DOCNO is the chosen invoice is edited; it must start unmarked and of type
    // IV.
    for (call_member(rows, u"First"); !call_member(rows, u"Eof").result.b;
         call_member(rows, u"Next")) {
      if (text(rows, u"DOCNO") != docno_) continue;
      EXPECT_EQ(text(rows, u"DOCTYPE"), "IV");
      EXPECT_EQ(text(rows, u"KNOCKOFF"), "False");
      EXPECT_EQ(call(rows, u"Edit"), "");
      EXPECT_EQ(failure(put(rows, u"KOAMT", applied)), "");
      EXPECT_EQ(failure(put(rows, u"KNOCKOFF", Variant::boolean(true))), "");
      const std::string posted = call(rows, u"Post");
      // With refused given, the first refusal is handed back and the walk stops, leaving the
      // payment unsaved for the caller to Save or Cancel. Without it, any refusal fails the test.
      if (refused != nullptr) {
        *refused = posted;
        if (!posted.empty()) break;  // the row stays being edited
      } else {
        EXPECT_EQ(posted, "");
      }
    }
    return payment;
  }

  std::string docno_;
  std::string key_;
  std::string paid_;
};

// A payment of 100 with 60 knocked off leaves UNAPPLIEDAMT at 40.00. Saving raises the invoice's
// PAYMENTAMT by 60 and writes one AR_KNOCKOFF row linking the payment to it. The party's
// outstanding falls by the full 100.
TEST_F(KnockOffTest, APaymentPaysTheInvoiceOffAndKeepsTheRest) {
  const std::string owed = outstanding("300-D0001");
  ComRef payment = new_payment(100, Variant::r8(60));
  ComRef main = section(payment, u"MainDataSet");
  EXPECT_EQ(text(main, u"UNAPPLIEDAMT"), "40.00");
  ASSERT_EQ(call(payment, u"Save"), "");
  const std::string key = text(main, u"DOCKEY");
  EXPECT_EQ(paid(), plus(paid_, "60"));
  EXPECT_EQ(scalar("SELECT TODOCTYPE || ' ' || TODOCKEY || ' ' || KOAMT FROM AR_KNOCKOFF WHERE "
                   "FROMDOCKEY = " +
                   key),
            "IV " + key_ + " 60.00");
  EXPECT_EQ(scalar("SELECT UNAPPLIEDAMT FROM AR_PM WHERE DOCKEY = " + key), "40.00");
  EXPECT_EQ(outstanding("300-D0001"), plus(owed, "-100"));
  expect_books_balance();

  // Opened again, the payment shows what it knocked off.
  ComRef opened = biz(u"AR_PM");
  auto param = object_member(object_member(opened, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
  ASSERT_EQ(failure(put_member(param, u"Value", Variant::i4(std::stoi(key)))), "");
  ASSERT_EQ(call(opened, u"Open"), "");
  ComRef rows = section(opened, u"cdsKnockOff");
  int marked = 0;
  for (call_member(rows, u"First"); !call_member(rows, u"Eof").result.b;
       call_member(rows, u"Next")) {
    if (text(rows, u"KNOCKOFF") != "True") continue;
    ++marked;
    EXPECT_EQ(text(rows, u"DOCNO"), docno_);
    EXPECT_EQ(text(rows, u"KOAMT"), "60.00");
  }
  EXPECT_EQ(marked, 1);

  // The invoice can be neither deleted nor cancelled while the payment stands.
  ComRef invoice = biz(u"SL_IV");
  auto invoice_key =
      object_member(object_member(invoice, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
  ASSERT_EQ(failure(put_member(invoice_key, u"Value", Variant::i4(std::stoi(key_)))), "");
  ASSERT_EQ(call(invoice, u"Open"), "");
  EXPECT_EQ(
      call(invoice, u"Delete"),
      "Document " + docno_ + " has been knocked off by other documents and can't be deleted.");
  ASSERT_EQ(call(invoice, u"Edit"), "");
  ASSERT_EQ(failure(put(section(invoice, u"MainDataSet"), u"CANCELLED", Variant::boolean(true))),
            "");
  EXPECT_EQ(
      call(invoice, u"Save"),
      "Document " + docno_ + " has been knocked off by other documents and can't be cancelled.");
  EXPECT_EQ(call(invoice, u"Cancel"), "");
  expect_books_balance();
}

TEST_F(KnockOffTest, CancellingThePaymentGivesTheInvoiceBackItsBalance) {
  const std::string owed = outstanding("300-D0001");
  ComRef payment = new_payment(100, Variant::r8(60));
  ASSERT_EQ(call(payment, u"Save"), "");
  ComRef main = section(payment, u"MainDataSet");
  // The cycle cancel, reinstate, cancel moves PAYMENTAMT and the outstanding amount back and forth
  // on each save. Deleting the already cancelled payment must leave both at their amounts from
  // before the test.
  for (const bool cancelled : {true, false, true}) {
    ASSERT_EQ(call(payment, u"Edit"), "");
    ASSERT_EQ(failure(put(main, u"CANCELLED", Variant::boolean(cancelled))), "");
    ASSERT_EQ(call(payment, u"Save"), "") << cancelled;
    EXPECT_EQ(paid(), cancelled ? paid_ : plus(paid_, "60"));
    EXPECT_EQ(outstanding("300-D0001"), cancelled ? owed : plus(owed, "-100"));
    expect_books_balance();
  }
  ASSERT_EQ(call(payment, u"Delete"), "");
  EXPECT_EQ(paid(), paid_);
  EXPECT_EQ(outstanding("300-D0001"), owed);
  expect_books_balance();
}

TEST_F(KnockOffTest, ASalesCreditNoteKnocksOffThroughItsReceivable) {
  const std::string owed = outstanding("300-D0001");
  ComRef note = biz(u"SL_CN");
  ASSERT_EQ(call(note, u"New"), "");
  ComRef main = section(note, u"MainDataSet");
  ASSERT_EQ(failure(put(main, u"CODE", "300-D0001")), "");
  ComRef lines = section(note, u"cdsDocDetail");
  ASSERT_EQ(call(lines, u"Append"), "");
  ASSERT_EQ(failure(put(lines, u"ITEMCODE", "RICE-5KG")), "");
  ASSERT_EQ(failure(put(lines, u"ACCOUNT", "510-000")), "");
  ASSERT_EQ(failure(put(lines, u"QTY", 2.0)), "");
  ASSERT_EQ(call(lines, u"Post"), "");
  EXPECT_EQ(text(main, u"DOCAMT"), "45.80");
  ComRef rows = section(note, u"cdsKnockOff");
  for (call_member(rows, u"First"); !call_member(rows, u"Eof").result.b;
       call_member(rows, u"Next")) {
    if (text(rows, u"DOCNO") != docno_) continue;
    ASSERT_EQ(call(rows, u"Edit"), "");
    ASSERT_EQ(failure(put(rows, u"KOAMT", 30.0)), "");
    ASSERT_EQ(failure(put(rows, u"KNOCKOFF", Variant::boolean(true))), "");
    ASSERT_EQ(call(rows, u"Post"), "");
  }
  ASSERT_EQ(call(note, u"Save"), "");
  const std::string key = text(main, u"DOCKEY");
  EXPECT_EQ(paid(), plus(paid_, "30"));
  EXPECT_EQ(scalar("SELECT DOCAMT || ' ' || UNAPPLIEDAMT FROM AR_CN WHERE DOCKEY = " + key),
            "45.80 15.80");
  EXPECT_EQ(outstanding("300-D0001"), plus(owed, "-45.80"));
  expect_books_balance();
}

// The knock-off row's Post refuses what Save refuses, with the same message, so that a record
// built and never saved is refused as well.
TEST_F(KnockOffTest, PostAndSaveRefuseAmountsThatDoNotFit) {
  // left is the invoice's open balance, and over is that balance plus 0.01. over is passed as text
  // so the amount is exact.
  const std::string left = scalar("SELECT DOCAMT - PAYMENTAMT FROM AR_IV WHERE DOCKEY = " + key_);
  const std::string over = plus(left, "0.01");
  struct Case {
    double amount;
    Variant applied;
    std::string message;
  };
  // The first two cases refuse zero and negative amounts. In the third, the payment is over + 10,
  // so only the invoice's outstanding rule trips. In the fourth, 60 knocked off against a 50
  // document trips the total rule.
  const Case cases[] = {
      {100, Variant::r8(0), "Knock-off amount for " + docno_ + " must be greater than zero."},
      {100, Variant::r8(-5), "Knock-off amount for " + docno_ + " must be greater than zero."},
      {std::stod(over) + 10, Variant::bstr_utf8(over),
       "Knock-off amount for " + docno_ + " (" + over + ") exceeds its outstanding amount (" +
           left + ")."},
      {50, Variant::r8(60), "Knock-off amounts (60.00) exceed the document amount (50.00)."},
  };
  const std::string payments = scalar("SELECT COUNT(*) FROM AR_PM");
  for (const Case& c : cases) {
    std::string refused;
    ComRef payment = new_payment(c.amount, c.applied, &refused);
    EXPECT_EQ(refused, c.message);
    // Save refuses with the same message the row's Post gave.
    EXPECT_EQ(call(payment, u"Save"), c.message);
    // The refused record keeps what it was filled with, not the number it was about to take.
    EXPECT_EQ(text(section(payment, u"MainDataSet"), u"DOCNO"), "<<New>>");
    EXPECT_EQ(call(payment, u"Cancel"), "");
  }
  // No refused case leaves an AR_PM row or changes the invoice's PAYMENTAMT.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM AR_PM"), payments);
  EXPECT_EQ(paid(), paid_);
  expect_books_balance();
}

}  // namespace
}  // namespace tallyra::sim
