// A sales invoice through the business engine, end to end: filled, previewed, saved, opened,
// changed, cancelled, reinstated and deleted, with the tables that reports read checked after
// each step and the books balanced throughout.
#include "demo_books.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;
using test_support::put_member;

// Fixture over the demo books that builds the same two-line invoice in every test and leaves it
// unsaved, so each test chooses the next step.
class SalesInvoiceTest : public DemoBooksTest {
 protected:
  // A new invoice for 300-C0001: 10 SOAP-6 (8.90, 10% tax) and 3 RICE-5KG (22.90, no tax).
  ComRef new_invoice() {
    ComRef invoice = biz(u"SL_IV");
    EXPECT_EQ(call(invoice, u"New"), "");
    ComRef main = section(invoice, u"MainDataSet");
    EXPECT_EQ(failure(put(main, u"CODE", "300-C0001")), "");
    EXPECT_EQ(failure(put(main, u"DESCRIPTION", "Engine test")), "");
    ComRef lines = section(invoice, u"cdsDocDetail");
    // Each line is appended, filled and posted before the next Append, and the engine prices it
    // from the item.
    for (const auto& [item, qty] : {std::pair{"SOAP-6", 10.0}, std::pair{"RICE-5KG", 3.0}}) {
      EXPECT_EQ(call(lines, u"Append"), "");
      EXPECT_EQ(failure(put(lines, u"ITEMCODE", item)), "");
      EXPECT_EQ(failure(put(lines, u"QTY", qty)), "");
      EXPECT_EQ(call(lines, u"Post"), "");
    }
    return invoice;
  }

  // The SL_IV row count as text, compared before and after a step to show whether anything was
  // stored.
  std::string invoice_count() { return scalar("SELECT COUNT(*) FROM SL_IV"); }
};

// Everything the engine computes can be read while the invoice is still new, and Cancel followed
// by Close stores nothing.
TEST_F(SalesInvoiceTest, PostedLinesShowTheTotalsBeforeSaving) {
  ComRef invoice = new_invoice();
  ComRef main = section(invoice, u"MainDataSet");
  EXPECT_EQ(text(main, u"COMPANYNAME"), "Cahaya Supermarket Sdn. Bhd.");
  EXPECT_EQ(text(main, u"TERMS"), "30 Days");
  // No number is assigned before Save; this placeholder stays until then.
  EXPECT_EQ(text(main, u"DOCNO"), "<<New>>");
  // Worked total: 10 × 8.90 = 89.00 plus 10% tax of 8.90, and 3 × 22.90 = 68.70 untaxed, so 89.00
  // + 8.90 + 68.70 = 166.60.
  EXPECT_EQ(text(main, u"DOCAMT"), "166.60");
  ComRef lines = section(invoice, u"cdsDocDetail");
  EXPECT_EQ(call(lines, u"First"), "");
  // The unit price shows four decimals, amounts show two, and the tax rate shows as text with a
  // percent sign.
  EXPECT_EQ(text(lines, u"UNITPRICE"), "8.9000");
  EXPECT_EQ(text(lines, u"AMOUNT"), "89.00");
  EXPECT_EQ(text(lines, u"TAXAMT"), "8.90");
  EXPECT_EQ(text(lines, u"TAXRATE"), "10%");
  EXPECT_EQ(call(lines, u"Next"), "");
  EXPECT_EQ(text(lines, u"AMOUNT"), "68.70");
  EXPECT_EQ(text(lines, u"TAXAMT"), "0.00");
  // Nothing is stored until Save.
  const std::string before = invoice_count();
  EXPECT_EQ(call(invoice, u"Cancel"), "");
  EXPECT_EQ(call(invoice, u"Close"), "");
  EXPECT_EQ(invoice_count(), before);
}

// Save takes its number from NEXTNUMBER in SY_DOCNO and advances the counter by one. It then
// writes the invoice, a receivable under the same key and the ledger lines.
TEST_F(SalesInvoiceTest, SaveNumbersAndPostsIntoTheTablesReportsRead) {
  const std::string owed = outstanding("300-C0001");
  const std::string next = scalar("SELECT NEXTNUMBER FROM SY_DOCNO WHERE DOCTYPE = 'SL_IV'");
  ComRef invoice = new_invoice();
  ASSERT_EQ(call(invoice, u"Save"), "");
  ComRef main = section(invoice, u"MainDataSet");
  const std::string docno = text(main, u"DOCNO");
  char expected[16];
  // The expected number is IV- followed by the counter padded to five digits, so a NEXTNUMBER of
  // 12 gives IV-00012.
  std::snprintf(expected, sizeof expected, "IV-%05d", std::stoi(next));
  EXPECT_EQ(docno, expected);
  EXPECT_EQ(scalar("SELECT NEXTNUMBER FROM SY_DOCNO WHERE DOCTYPE = 'SL_IV'"),
            std::to_string(std::stoi(next) + 1));
  const std::string key = text(main, u"DOCKEY");
  EXPECT_EQ(scalar("SELECT DOCAMT FROM SL_IV WHERE DOCNO = '" + docno + "'"), "166.60");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM SL_IVDTL WHERE DOCKEY = " + key), "2");
  // The receivable, under the same key and number.
  EXPECT_EQ(
      scalar("SELECT DOCNO || ' ' || DOCAMT || ' ' || PAYMENTAMT FROM AR_IV WHERE DOCKEY = " + key),
      docno + " 166.60 0.00");
  // The due date is the document date plus the customer's 30-day terms.
  EXPECT_EQ(scalar("SELECT DUEDATE - DOCDATE FROM AR_IV WHERE DOCKEY = " + key), "30");
  // Customer debited, sales and tax credited.
  EXPECT_EQ(scalar("SELECT LIST(CODE || ':' || LOCALDR || ':' || LOCALCR, ' ') FROM (SELECT CODE, "
                   "LOCALDR, LOCALCR FROM GL_TRANS WHERE FROMDOCKEY = " +
                   key + " ORDER BY DOCKEY)"),
            "300-C0001:166.60:0.00 500-000:0.00:157.70 420-000:0.00:8.90");
  // The expected balance is summed in SQL and cast to NUMERIC(18,2), so it prints with two
  // decimals.
  EXPECT_EQ(outstanding("300-C0001"),
            scalar("SELECT CAST(" + owed + " + 166.60 AS NUMERIC(18,2)) FROM RDB$DATABASE"));
  expect_books_balance();
}

// Lookup by DocNo is exact, so the lowercase number misses. The reopened invoice is then cut to
// one line; it keeps its number and reposts the new amount.
TEST_F(SalesInvoiceTest, OpenFindsTheNumberExactlyAndEditRepostsTheChange) {
  const std::string owed = outstanding("300-C0001");
  ComRef invoice = new_invoice();
  ASSERT_EQ(call(invoice, u"Save"), "");
  const std::string docno = text(section(invoice, u"MainDataSet"), u"DOCNO");
  EXPECT_EQ(call(invoice, u"Close"), "");

  ComRef opened = biz(u"SL_IV");
  std::string lower = docno;
  // Passing each byte through unsigned char keeps tolower defined for any byte value.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto missing =
      call_member(opened, u"FindKeyByRef", {Variant::bstr(u"DocNo"), Variant::bstr_utf8(lower)});
  EXPECT_EQ(missing.result.vt, platform::kVtEmpty);
  const auto key =
      call_member(opened, u"FindKeyByRef", {Variant::bstr(u"DocNo"), Variant::bstr_utf8(docno)});
  ASSERT_EQ(key.result.vt, platform::kVtI4);
  auto param = object_member(object_member(opened, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
  ASSERT_EQ(failure(put_member(param, u"Value", key.result)), "");
  ASSERT_EQ(call(opened, u"Open"), "");
  ComRef main = section(opened, u"MainDataSet");
  EXPECT_EQ(call_member(main, u"RecordCount").result.i, 1);
  EXPECT_EQ(text(main, u"DOCAMT"), "166.60");

  // Replace the lines with one line of 2 SOAP-6: 17.80 + 1.78 tax.
  ASSERT_EQ(call(opened, u"Edit"), "");
  ComRef lines = section(opened, u"cdsDocDetail");
  // Deleting the first row until none remain empties the lines, whatever their order.
  while (call_member(lines, u"RecordCount").result.i > 0) {
    ASSERT_EQ(call(lines, u"First"), "");
    ASSERT_EQ(call(lines, u"Delete"), "");
  }
  ASSERT_EQ(call(lines, u"Append"), "");
  ASSERT_EQ(failure(put(lines, u"ITEMCODE", "SOAP-6")), "");
  ASSERT_EQ(failure(put(lines, u"QTY", 2.0)), "");
  ASSERT_EQ(call(lines, u"Post"), "");
  ASSERT_EQ(call(opened, u"Save"), "");
  EXPECT_EQ(text(main, u"DOCNO"), docno);
  // 2 × 8.90 = 17.80, plus 10% tax of 1.78, gives 19.58; the receivable shows only the new amount.
  EXPECT_EQ(scalar("SELECT DOCAMT FROM AR_IV WHERE DOCNO = '" + docno + "'"), "19.58");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM SL_IVDTL d JOIN SL_IV h ON h.DOCKEY = d.DOCKEY WHERE "
                   "h.DOCNO = '" +
                   docno + "'"),
            "1");
  // The customer owes only the new total, so the edit replaced the earlier 166.60 rather than
  // adding to it.
  EXPECT_EQ(outstanding("300-C0001"),
            scalar("SELECT CAST(" + owed + " + 19.58 AS NUMERIC(18,2)) FROM RDB$DATABASE"));
  expect_books_balance();
}

// Switching CANCELLED through true, false and true checks both directions, and that cancelling
// again after a reinstatement behaves the same.
TEST_F(SalesInvoiceTest, CancelTakesTheEffectOutAndReinstatingPutsItBack) {
  const std::string owed = outstanding("300-C0001");
  // The sales account's credit over live ledger lines, taken as the baseline that the loop
  // compares with.
  const std::string sales = scalar(
      "SELECT SUM(LOCALCR - LOCALDR) FROM GL_TRANS WHERE CANCELLED = FALSE AND CODE = "
      "'500-000'");
  ComRef invoice = new_invoice();
  ASSERT_EQ(call(invoice, u"Save"), "");
  ComRef main = section(invoice, u"MainDataSet");
  const std::string key = text(main, u"DOCKEY");

  for (const bool cancelled : {true, false, true}) {
    ASSERT_EQ(call(invoice, u"Edit"), "");
    // The flag is put on the main dataset between its own Edit and Post, nested inside the
    // invoice's Edit and Save.
    ASSERT_EQ(call(main, u"Edit"), "");
    ASSERT_EQ(failure(put(main, u"CANCELLED", Variant::boolean(cancelled))), "");
    ASSERT_EQ(call(main, u"Post"), "");
    ASSERT_EQ(call(invoice, u"Save"), "") << cancelled;
    // The field reads True or False here, while the SQL below returns lowercase text.
    EXPECT_EQ(text(main, u"CANCELLED"), cancelled ? "True" : "False");
    EXPECT_EQ(scalar("SELECT CANCELLED FROM AR_IV WHERE DOCKEY = " + key),
              cancelled ? "true" : "false");
    // A cancelled invoice returns the balance to the baseline; a reinstated one adds 166.60 to it.
    EXPECT_EQ(outstanding("300-C0001"), cancelled ? owed
                                                  : scalar("SELECT CAST(" + owed +
                                                           " + 166.60 AS NUMERIC(18,2)) FROM "
                                                           "RDB$DATABASE"));
    // On each switch, the live sales credit moves by 157.70, the untaxed goods total.
    EXPECT_EQ(scalar("SELECT SUM(LOCALCR - LOCALDR) FROM GL_TRANS WHERE CANCELLED = FALSE AND "
                     "CODE = '500-000'"),
              cancelled ? sales
                        : scalar("SELECT CAST(" + sales +
                                 " + 157.70 AS NUMERIC(18,2)) FROM "
                                 "RDB$DATABASE"));
    expect_books_balance();
  }
}

// Delete removes the header, lines, receivable and its detail, plus the ledger lines, so counts
// and balances return to their state before the invoice.
TEST_F(SalesInvoiceTest, DeleteRemovesTheDocumentAndEverythingItPosted) {
  const std::string owed = outstanding("300-C0001");
  const std::string ledger_lines = scalar("SELECT COUNT(*) FROM GL_TRANS");
  ComRef invoice = new_invoice();
  ASSERT_EQ(call(invoice, u"Save"), "");
  const std::string key = text(section(invoice, u"MainDataSet"), u"DOCKEY");
  ASSERT_EQ(call(invoice, u"Delete"), "");
  for (const char* table : {"SL_IV", "SL_IVDTL", "AR_IV", "AR_IVDTL"}) {
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + std::string(table) + " WHERE DOCKEY = " + key), "0")
        << table;
  }
  // The total ledger row count returns to the baseline, so the posted lines were removed too.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM GL_TRANS"), ledger_lines);
  EXPECT_EQ(outstanding("300-C0001"), owed);
  expect_books_balance();
}

// One refused save: the field, the value it gets, and whether it goes on the main record or on a
// newly appended third line.
struct Refusal {
  const char* what;
  std::u16string field;  // of MainDataSet, or of the line when `line` is set
  const char* value;
  bool line;
  const char* message;
};

// Each case starts from the full two-line invoice, breaks one thing, expects Save's exact message
// and then cancels; nothing may be stored.
TEST_F(SalesInvoiceTest, SaveRefusesBadReferencesAndNumbersAndStoresNothing) {
  const Refusal cases[] = {
      {"unknown customer", u"CODE", "300-X9999", false, "Customer 300-X9999 not found."},
      {"no customer", u"CODE", "", false, "Customer code can't be empty."},
      {"unknown item", u"ITEMCODE", "NO-SUCH", true, "Item NO-SUCH not found (line 3)."},
      {"unknown account", u"ACCOUNT", "999-999", true, "Account 999-999 not found (line 3)."},
      {"unknown tax code", u"TAX", "GST 6%", true, "Tax code GST 6% not found (line 3)."},
      {"empty number", u"DOCNO", "", false, "Document number can't be empty."},
      {"duplicate number", u"DOCNO", "IV-00001", false, "Document number IV-00001 already exists."},
  };
  const std::string invoices = invoice_count();
  const std::string ledger_lines = scalar("SELECT COUNT(*) FROM GL_TRANS");
  for (const Refusal& c : cases) {
    ComRef invoice = new_invoice();
    ComRef target = section(invoice, c.line ? u"cdsDocDetail" : u"MainDataSet");
    if (c.line) {
      ASSERT_EQ(call(target, u"Append"), "");
      ASSERT_EQ(failure(put(target, u"ITEMCODE", "SOAP-6")), "");
    }
    ASSERT_EQ(failure(put(target, c.field, c.value)), "") << c.what;
    EXPECT_EQ(call(invoice, u"Save"), c.message) << c.what;
    // Cancel discards the refused invoice before the next case builds a new one.
    EXPECT_EQ(call(invoice, u"Cancel"), "");
  }
  // Counts equal to the baselines show that no refused case wrote an invoice or a ledger line.
  EXPECT_EQ(invoice_count(), invoices);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM GL_TRANS"), ledger_lines);
  expect_books_balance();
}

// Changing the customer on a saved invoice moves the whole 166.60 from one customer's balance to
// the other's.
TEST_F(SalesInvoiceTest, ThePartyOnTheDocumentCanChange) {
  const std::string first = outstanding("300-C0001");
  const std::string second = outstanding("300-A0001");
  ComRef invoice = new_invoice();
  ASSERT_EQ(call(invoice, u"Save"), "");
  ASSERT_EQ(call(invoice, u"Edit"), "");
  ComRef main = section(invoice, u"MainDataSet");
  ASSERT_EQ(failure(put(main, u"CODE", "300-A0001")), "");
  ASSERT_EQ(call(invoice, u"Save"), "");
  // The first customer's balance is back where it started.
  EXPECT_EQ(outstanding("300-C0001"), first);
  EXPECT_EQ(outstanding("300-A0001"),
            scalar("SELECT CAST(" + second + " + 166.60 AS NUMERIC(18,2)) FROM RDB$DATABASE"));
  expect_books_balance();
}

}  // namespace
}  // namespace tallyra::sim
