// One document of every type through the engine: saved under its own number series, posting
// what its kind posts, and leaving the books balanced when saved, cancelled and deleted.
#include "demo_books.h"
#include "sim/app/biz_types.h"
#include "sim/db/numbering.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;
using test_support::put_member;

using Fields = std::vector<std::pair<std::u16string, Variant>>;

struct Filling {
  Fields header;
  std::vector<Fields> lines;
};

Variant t(std::string_view text) { return Variant::bstr_utf8(text); }
Variant n(double number) { return Variant::r8(number); }

// What each kind of document is filled with.
Filling filling_for(const BizType& type) {
  // The party side chooses the party code and which sample item, account and tax values are used,
  // so customer-side and other documents are each filled with codes from their own side.
  const bool customer = type.party == PartySide::kCustomer;
  const Variant party = t(customer ? "300-C0001" : "400-E0001");
  const Fields item_line = {{u"ITEMCODE", t(customer ? "SOAP-6" : "TISSUE-10")}, {u"QTY", n(2)}};
  const Fields account_line = {{u"ACCOUNT", t(customer ? "501-000" : "610-000")},
                               {u"AMOUNT", n(100)},
                               {u"TAX", t(customer ? "SV 8%" : "")}};
  const std::string_view code = type.code;
  // Branch order matters: SL_ and PH_ codes are taken first, then AR_ and AP_ codes with a
  // non-empty detail, then the other AR_ and AP_ codes, then GL_JE, then other GL_ codes. Anything
  // left gets the stock count line at the end. For example, "SL_CS" takes this branch and also
  // gets a PAYMENTMETHOD.
  if (code.starts_with("SL_") || code.starts_with("PH_")) {
    Filling f{{{u"CODE", party}}, {item_line}};
    if (code == "SL_CS" || code == "PH_CP") f.header.push_back({u"PAYMENTMETHOD", t("310-000")});
    return f;
  }
  if (!type.detail.empty() && (code.starts_with("AR_") || code.starts_with("AP_"))) {
    return {{{u"CODE", party}}, {account_line}};
  }
  // AR_ and AP_ types without a detail are filled on the header alone: a DOCAMT of 50 and, except
  // for AR_CT and AP_ST, a payment method.
  if (code.starts_with("AR_") || code.starts_with("AP_")) {
    Fields header = {{u"CODE", party}, {u"DOCAMT", n(50)}};
    if (code != "AR_CT" && code != "AP_ST") header.push_back({u"PAYMENTMETHOD", t("310-001")});
    return {header, {}};
  }
  // One debit of 10 and one credit of 10, so the journal balances; AJournalMustBalance shows what
  // an unequal pair does.
  if (code == "GL_JE") {
    return {{{u"DESCRIPTION", t("Accrual")}},
            {{{u"CODE", t("803-000")}, {u"DR", n(10)}}, {{u"CODE", t("410-000")}, {u"CR", n(10)}}}};
  }
  if (code.starts_with("GL_")) {
    return {{{u"PAYMENTMETHOD", t("310-001")}, {u"COMPANYNAME", t("Telco")}},
            {{{u"CODE", t("804-000")}, {u"AMOUNT", n(30)}}}};
  }
  return {{{u"DESCRIPTION", t("Count")}},
          {{{u"ITEMCODE", t("SOAP-6")}, {u"QTY", n(1)}, {u"UNITCOST", n(6.3)}}}};
}

class DocumentFamiliesTest : public DemoBooksTest {
 protected:
  // Counts the GL_TRANS rows whose FROMDOCKEY is this document and returns the count as scalar's
  // text. With live_only it counts only rows not cancelled. The key is spliced into the SQL as it
  // stands, so it must be the bare number read from DOCKEY.
  std::string posted(const std::string& key, bool live_only) {
    return scalar("SELECT COUNT(*) FROM GL_TRANS WHERE FROMDOCKEY = " + key +
                  (live_only ? " AND CANCELLED = FALSE" : ""));
  }
};

TEST_F(DocumentFamiliesTest, EveryDocumentTypeSavesPostsCancelsAndDeletes) {
  int documents = 0;
  // Only types of the document family are run; the final count of 41 makes a type added to or
  // dropped from that family fail the test.
  for (const BizType& type : biz_types()) {
    if (type.family != BizFamily::kDocument) continue;
    ++documents;
    SCOPED_TRACE(std::string(type.code));
    const Filling filling = filling_for(type);
    ComRef object = biz(platform::utf8_to_utf16(type.code));
    // An empty string from call or failure means the member succeeded; otherwise it carries the
    // refusal text.
    ASSERT_EQ(call(object, u"New"), "");
    ComRef main = section(object, u"MainDataSet");
    for (const auto& [field, value] : filling.header) {
      ASSERT_EQ(failure(put(main, field, value)), "") << platform::utf16_to_utf8(field);
    }
    if (!filling.lines.empty()) {
      ComRef lines = section(object, u"cdsDocDetail");
      for (const Fields& line : filling.lines) {
        ASSERT_EQ(call(lines, u"Append"), "");
        for (const auto& [field, value] : line) {
          ASSERT_EQ(failure(put(lines, field, value)), "") << platform::utf16_to_utf8(field);
        }
        ASSERT_EQ(call(lines, u"Post"), "");
      }
    }
    // Save assigns DOCNO and DOCKEY, which are then read back from the main dataset.
    ASSERT_EQ(call(object, u"Save"), "");
    const std::string docno = text(main, u"DOCNO");
    EXPECT_TRUE(docno.starts_with(number_prefix(std::string(type.code)))) << docno;
    const std::string key = text(main, u"DOCKEY");
    const bool posts = type.posting != Posting::kNone;
    // A type whose posting kind is not kNone must leave at least one live GL_TRANS row; any other
    // type must leave none.
    EXPECT_EQ(posted(key, true) != "0", posts);
    expect_books_balance();

    // Cancelling is tried only when FindField returns a dispatch object, that is, when the main
    // dataset has a CANCELLED field. Other types go straight to Delete.
    if (call_member(main, u"FindField", {Variant::bstr(u"CANCELLED")}).result.vt ==
        platform::kVtDispatch) {
      ASSERT_EQ(call(object, u"Edit"), "");
      ASSERT_EQ(failure(put(main, u"CANCELLED", Variant::boolean(true))), "");
      ASSERT_EQ(call(object, u"Save"), "");
      EXPECT_EQ(posted(key, true), "0");
      expect_books_balance();
    }
    ASSERT_EQ(call(object, u"Delete"), "");
    // After Delete no GL_TRANS row of the key remains, cancelled or not, and its own table has no
    // row with that DOCKEY.
    EXPECT_EQ(posted(key, false), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + std::string(type.table) + " WHERE DOCKEY = " + key),
              "0");
    expect_books_balance();
  }
  EXPECT_EQ(documents, 41);
}

// Debit 10.00 against credit 9.99 makes Save refuse, and the message shows both sides to two
// decimals.
TEST_F(DocumentFamiliesTest, AJournalMustBalance) {
  ComRef journal = biz(u"GL_JE");
  ASSERT_EQ(call(journal, u"New"), "");
  ComRef lines = section(journal, u"cdsDocDetail");
  ASSERT_EQ(call(lines, u"Append"), "");
  ASSERT_EQ(failure(put(lines, u"CODE", "803-000")), "");
  ASSERT_EQ(failure(put(lines, u"DR", 10.0)), "");
  ASSERT_EQ(call(lines, u"Append"), "");
  ASSERT_EQ(failure(put(lines, u"CODE", "410-000")), "");
  ASSERT_EQ(failure(put(lines, u"CR", 9.99)), "");
  EXPECT_EQ(call(journal, u"Save"), "Journal is not balanced: debit 10.00, credit 9.99.");
}

// The receivable made by the first SL_IV is found by its DOCNO; its key is passed through the
// DocKey parameter before Open. Delete is then refused with a message naming the type that posted
// it.
TEST_F(DocumentFamiliesTest, AReceivableThatSalesPostedIsChangedOnlyThere) {
  const std::string docno = scalar("SELECT FIRST 1 DOCNO FROM SL_IV ORDER BY DOCKEY");
  ComRef receivable = biz(u"AR_IV");
  const auto key = call_member(receivable, u"FindKeyByRef",
                               {Variant::bstr(u"DocNo"), Variant::bstr_utf8(docno)});
  auto param =
      object_member(object_member(receivable, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
  ASSERT_EQ(failure(put_member(param, u"Value", key.result)), "");
  ASSERT_EQ(call(receivable, u"Open"), "");
  EXPECT_EQ(call(receivable, u"Delete"),
            "Document " + docno + " was posted from SL_IV; change it there.");
}

}  // namespace
}  // namespace tallyra::sim
