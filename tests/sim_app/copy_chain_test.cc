// Documents made from earlier ones, as the application's transfer makes them: quotation to sales
// order to delivery order to invoice, purchase order to goods received to purchase invoice, and
// sales order to its cancellation. Lines keep a link to the line they came from.
#include "demo_books.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::Variant;
using test_support::object_member;
using test_support::put_member;

// Fixture whose make saves one document of a chain and whose links reads back the sources of that
// document's lines.
class CopyChainTest : public DemoBooksTest {
 protected:
  // The saved header's DOCNO and DOCKEY, both read back as text.
  struct Saved {
    std::string docno;
    std::string key;
  };

  // Saves a new document of `code` for `party` whose lines copy those of `from` (of type
  // `from_type`) or, without a source, one line of `item`.
  Saved make(std::u16string_view code, std::string_view party, const Saved* from,
             std::string_view from_type, std::string_view item = "SOAP-6",
             std::string* refusal = nullptr) {
    ComRef document = biz(code);
    EXPECT_EQ(call(document, u"New"), "");
    ComRef main = section(document, u"MainDataSet");
    EXPECT_EQ(failure(put(main, u"CODE", party)), "");
    ComRef lines = section(document, u"cdsDocDetail");
    // Without a source, one line of item with quantity 4 is entered. With a source, every line of
    // that source is copied in SEQ order.
    if (from == nullptr) {
      EXPECT_EQ(call(lines, u"Append"), "");
      EXPECT_EQ(failure(put(lines, u"ITEMCODE", item)), "");
      EXPECT_EQ(failure(put(lines, u"QTY", 4.0)), "");
      EXPECT_EQ(call(lines, u"Post"), "");
    } else {
      // The source's detail table is the side prefix of the new code, then from_type, then DTL;
      // for example SL_ + DO gives SL_DODTL. So the source is taken from the same side as the new
      // document.
      const std::string table =
          std::string(code.starts_with(u"SL") ? "SL_" : "PH_") + std::string(from_type);
      Result<Rows> read =
          read_rows(*database_, "SELECT DTLKEY, ITEMCODE, QTY, UNITPRICE FROM " + table +
                                    "DTL WHERE DOCKEY = " + from->key + " ORDER BY SEQ");
      for (const auto& row : read.value().rows) {
        EXPECT_EQ(call(lines, u"Append"), "");
        EXPECT_EQ(failure(put(lines, u"ITEMCODE", std::get<std::string>(row[1]))), "");
        // The values are read as text and put as text, so they pass through the put's own
        // conversion.
        EXPECT_EQ(failure(put(lines, u"QTY", std::get<std::string>(row[2]))), "");
        EXPECT_EQ(failure(put(lines, u"UNITPRICE", std::get<std::string>(row[3]))), "");
        // FROMDOCTYPE, FROMDOCKEY and FROMDTLKEY tie each new line to the line it came from. The
        // document key comes from the source's header and the line key from DTLKEY.
        EXPECT_EQ(failure(put(lines, u"FROMDOCTYPE", from_type)), "");
        EXPECT_EQ(failure(put(lines, u"FROMDOCKEY", Variant::i4(std::stoi(from->key)))), "");
        EXPECT_EQ(
            failure(put(lines, u"FROMDTLKEY",
                        Variant::i4(static_cast<std::int32_t>(std::get<std::int64_t>(row[0]))))),
            "");
        EXPECT_EQ(call(lines, u"Post"), "");
      }
    }
    const std::string saved = call(document, u"Save");
    // When refusal is given, the save's result is handed back instead of being expected empty, and
    // an empty Saved is returned.
    if (refusal != nullptr) {
      *refusal = saved;
      return {};
    }
    EXPECT_EQ(saved, "");
    // DOCNO and DOCKEY are read after Save, so they hold whatever the save left in the header.
    return {text(main, u"DOCNO"), text(main, u"DOCKEY")};
  }

  std::string links(const std::string& table, const Saved& saved) {
    // LIST joins each line's FROMDOCTYPE:FROMDOCKEY with spaces. A one-line document gives a
    // single pair, such as QT followed by the source's key.
    return scalar("SELECT LIST(FROMDOCTYPE || ':' || FROMDOCKEY, ' ') FROM " + table +
                  "DTL WHERE DOCKEY = " + saved.key);
  }
};

TEST_F(CopyChainTest, SalesChainFromQuotationToInvoice) {
  const Saved quotation = make(u"SL_QT", "300-C0001", nullptr, "");
  const Saved order = make(u"SL_SO", "300-C0001", &quotation, "QT");
  const Saved delivery = make(u"SL_DO", "300-C0001", &order, "SO");
  const Saved invoice = make(u"SL_IV", "300-C0001", &delivery, "DO");
  EXPECT_EQ(links("SL_SO", order), "QT:" + quotation.key);
  EXPECT_EQ(links("SL_DO", delivery), "SO:" + order.key);
  EXPECT_EQ(links("SL_IV", invoice), "DO:" + delivery.key);
  // The quantity of 4 entered at the quotation carries through to the receivable, which must total
  // 39.16.
  EXPECT_EQ(scalar("SELECT DOCAMT FROM AR_IV WHERE DOCKEY = " + invoice.key), "39.16");
  expect_books_balance();

  // A document whose lines went on to another stays.
  ComRef source = biz(u"SL_DO");
  // The delivery order is opened by its key through the DocKey param. Its Delete is then refused,
  // because its lines went on to the invoice.
  auto param = object_member(object_member(source, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
  ASSERT_EQ(failure(put_member(param, u"Value", Variant::i4(std::stoi(delivery.key)))), "");
  ASSERT_EQ(call(source, u"Open"), "");
  EXPECT_EQ(call(source, u"Delete"), "Document " + delivery.docno + " was transferred to " +
                                         invoice.docno + " and can't be deleted.");
}

TEST_F(CopyChainTest, PurchaseChainAndTheCancelledOrder) {
  const Saved order = make(u"PH_PO", "400-E0001", nullptr, "", "TISSUE-10");
  const Saved received = make(u"PH_GR", "400-E0001", &order, "PO");
  const Saved invoice = make(u"PH_PI", "400-E0001", &received, "GR");
  EXPECT_EQ(links("PH_PI", invoice), "GR:" + received.key);
  // Only a nonzero total for the purchase invoice is checked, not its value.
  EXPECT_NE(scalar("SELECT DOCAMT FROM AP_PI WHERE DOCKEY = " + invoice.key), "0.00");

  const Saved sales_order = make(u"SL_SO", "300-C0001", nullptr, "");
  const Saved cancellation = make(u"SL_CC", "300-C0001", &sales_order, "SO");
  EXPECT_EQ(links("SL_CC", cancellation), "SO:" + sales_order.key);
  expect_books_balance();
}

TEST_F(CopyChainTest, TransfersOutsideTheChainsOrPartiesAreRefused) {
  const Saved quotation = make(u"SL_QT", "300-C0001", nullptr, "");
  std::string refusal;
  make(u"SL_CC", "300-C0001", &quotation, "QT", "", &refusal);
  EXPECT_EQ(refusal, "A SL_CC can't be transferred from QT (line 1).");
  // Copying the quotation for another customer is refused with the source's document number.
  make(u"SL_SO", "300-A0001", &quotation, "QT", "", &refusal);
  EXPECT_EQ(refusal, "Document " + quotation.docno + " belongs to another Customer (line 1).");
  ComRef order = biz(u"SL_SO");
  ASSERT_EQ(call(order, u"New"), "");
  ASSERT_EQ(failure(put(section(order, u"MainDataSet"), u"CODE", "300-C0001")), "");
  ComRef lines = section(order, u"cdsDocDetail");
  ASSERT_EQ(call(lines, u"Append"), "");
  ASSERT_EQ(failure(put(lines, u"ITEMCODE", "SOAP-6")), "");
  ASSERT_EQ(failure(put(lines, u"FROMDOCTYPE", "QT")), "");
  // A link to a key that no document has is accepted at the put and refused only at Save.
  ASSERT_EQ(failure(put(lines, u"FROMDOCKEY", Variant::i4(999999))), "");
  EXPECT_EQ(call(order, u"Save"), "The source document of the line was not found (line 1).");
}

}  // namespace
}  // namespace tallyra::sim
