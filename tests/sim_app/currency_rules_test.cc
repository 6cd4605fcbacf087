// A document's currency, rate, discounts and accounts: amounts in the company's currency are
// worked out without ever wrapping around and refused past what their columns hold, a document is
// in its party's currency (one currency code, however blank-padded it is put, read the same by
// every rule) at a rate above zero (1 in the company's own), a discount neither raises a line nor
// takes it below nothing, every ledger line goes to an account of the chart, and a document that
// knocks off or is knocked off keeps its rate. Every refusal stores nothing and leaves the books
// balanced.
#include <optional>
#include <vector>

#include "demo_books.h"

namespace tallyra::sim {
namespace {

constexpr const char* kHome = "300-A0001";      // billed in ringgit
constexpr const char* kForeign = "300-W0001";   // billed in US dollars, 4.4375 in CURRENCY
constexpr const char* kSupplier = "400-E0001";  // bills in ringgit
// Made by the test that needs them, straight in the database.
constexpr const char* kNoAccount = "300-Z0001";   // no account of its own in GL_ACC
constexpr const char* kNoCurrency = "300-Z0002";  // in XYZ, which CURRENCY does not hold

class CurrencyRulesTest : public DemoBooksTest {
 protected:
  struct Line {
    Line(const char* account_code, double quantity, double unit_price,
         std::optional<double> discount_amount = std::nullopt)
        : account(account_code), qty(quantity), price(unit_price), discount(discount_amount) {}
    const char* account;
    double qty;
    double price;
    std::optional<double> discount;
  };
  struct Document {
    std::u16string type;                                     // SL_IV or AR_PM
    std::vector<std::pair<std::u16string, Variant>> header;  // put in this order
    std::vector<Line> lines;
  };

  // The row counts of the tables a refused document must leave alone.
  std::vector<std::string> written_tables() {
    std::vector<std::string> counts;
    for (const char* table : {"SL_IV", "SL_IVDTL", "AR_IV", "AR_PM", "AR_KNOCKOFF", "GL_TRANS"}) {
      counts.push_back(scalar(std::string("SELECT COUNT(*) FROM ") + table));
    }
    return counts;
  }

  // Fills a new document step by step and saves it: the first refusal with the step that met it
  // ("put CURRENCYRATE: ...", "Post: ...", "Save: ..."), or "" when the document was saved.
  std::string first_refusal(const Document& document) {
    ComRef object = biz(document.type);
    EXPECT_EQ(call(object, u"New"), "");
    ComRef main = section(object, u"MainDataSet");
    std::string refused;
    for (const auto& [field, value] : document.header) {
      const std::string put_refused = failure(put(main, field, value));
      if (!put_refused.empty()) {
        refused = "put " + platform::utf16_to_utf8(field) + ": " + put_refused;
        break;
      }
    }
    ComRef rows = section(object, u"cdsDocDetail");
    for (std::size_t i = 0; refused.empty() && i < document.lines.size(); ++i) {
      const Line& line = document.lines[i];
      EXPECT_EQ(call(rows, u"Append"), "");
      EXPECT_EQ(failure(put(rows, u"ACCOUNT", line.account)), "");
      EXPECT_EQ(failure(put(rows, u"QTY", line.qty)), "");
      EXPECT_EQ(failure(put(rows, u"UNITPRICE", line.price)), "");
      if (line.discount) {
        EXPECT_EQ(failure(put(rows, u"DISCAMT", *line.discount)), "");
      }
      if (std::string posted = call(rows, u"Post"); !posted.empty()) refused = "Post: " + posted;
    }
    if (refused.empty()) {
      if (std::string saved = call(object, u"Save"); !saved.empty()) refused = "Save: " + saved;
    }
    if (!refused.empty()) {
      EXPECT_EQ(call(object, u"Cancel"), "");
    }
    return refused;
  }

  static std::vector<std::pair<std::u16string, Variant>> payment(const char* party, double amount,
                                                                 const char16_t* field = nullptr,
                                                                 Variant value = {}) {
    std::vector<std::pair<std::u16string, Variant>> header = {
        {u"CODE", Variant::bstr_utf8(party)},
        {u"PAYMENTMETHOD", Variant::bstr(u"310-001")},
        {u"DOCAMT", Variant::r8(amount)}};
    if (field != nullptr) header.emplace_back(field, std::move(value));
    return header;
  }
  static std::vector<std::pair<std::u16string, Variant>> invoice(const char* party,
                                                                 const char16_t* field = nullptr,
                                                                 Variant value = {}) {
    std::vector<std::pair<std::u16string, Variant>> header = {{u"CODE", Variant::bstr_utf8(party)}};
    if (field != nullptr) header.emplace_back(field, std::move(value));
    return header;
  }

  // A document opened by its key, ready to be changed.
  ComRef open_for_edit(std::u16string_view type, const std::string& key) {
    ComRef object = biz(type);
    auto param =
        object_member(object_member(object, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
    EXPECT_EQ(failure(put_member(param, u"Value", Variant::i4(std::stoi(key)))), "");
    EXPECT_EQ(call(object, u"Open"), "");
    EXPECT_EQ(call(object, u"Edit"), "");
    return object;
  }
};

TEST_F(CurrencyRulesTest, WhatTheBooksCannotHoldIsRefusedAndNothingIsStored) {
  const std::string limit = "is out of range: at most 9999999999999999.99 either way, got ";
  struct Case {
    Document document;
    std::string refused;
  };
  const Case cases[] = {
      // Amounts in the company's currency past what their columns hold: the document's total,
      // a line, the lines together, and one account's lines added up in the ledger.
      {{u"AR_PM", payment(kForeign, 999999999, u"CURRENCYRATE", Variant::r8(1e9)), {}},
       "Save: LOCALDOCAMT " + limit + "999999999000000000.00."},
      {{u"SL_IV", invoice(kForeign, u"CURRENCYRATE", Variant::r8(1e8)), {{"500-000", 1, 1e9}}},
       "Post: LOCALAMOUNT " + limit + "100000000000000000.00 (line 1)."},
      {{u"SL_IV",
        invoice(kForeign, u"CURRENCYRATE", Variant::r8(1e9)),
        {{"500-000", 1, 6e6}, {"500-000", 1, 6e6}}},
       "Save: LOCALDOCAMT " + limit + "12000000000000000.00."},
      {{u"SL_IV",
        invoice(kForeign, u"CURRENCYRATE", Variant::r8(1e9)),
        {{"500-000", 1, 6e6}, {"500-000", 1, 6e6}, {"501-000", -1, 6e6}}},
       "Save: LOCALCR " + limit + "12000000000000000.00."},
      // A document in another currency than its party's, either way.
      {{u"SL_IV", invoice(kHome, u"CURRENCYCODE", Variant::bstr(u"USD")), {{"500-000", 1, 100}}},
       "Save: CURRENCYCODE must be MYR, the currency of customer 300-A0001, got USD."},
      {{u"AR_PM", payment(kForeign, 10, u"CURRENCYCODE", Variant::bstr(u"MYR")), {}},
       "Save: CURRENCYCODE must be USD, the currency of customer 300-W0001, got MYR."},
      // A blank-padded code is the currency it names.
      {{u"SL_IV", invoice(kHome, u"CURRENCYCODE", Variant::bstr(u" USD ")), {{"500-000", 1, 100}}},
       "Save: CURRENCYCODE must be MYR, the currency of customer 300-A0001, got USD."},
      // A currency that CURRENCY does not hold: a party's, left from older books.
      {{u"AR_PM", payment(kNoCurrency, 10), {}}, "Save: Currency XYZ not found."},
      // The company's own currency is at 1.
      {{u"AR_PM", payment(kHome, 10, u"CURRENCYRATE", Variant::r8(2)), {}},
       "Save: CURRENCYRATE must be 1 for a document in MYR, got 2.00000000."},
      // A rate is above zero.
      {{u"AR_PM", payment(kForeign, 10, u"CURRENCYRATE", Variant::r8(0)), {}},
       "put CURRENCYRATE: CURRENCYRATE must be greater than zero, got 0.00000000."},
      {{u"AR_PM", payment(kForeign, 10, u"CURRENCYRATE", Variant::r8(-1)), {}},
       "put CURRENCYRATE: CURRENCYRATE must be greater than zero, got -1.00000000."},
      // A discount never raises a line, nor takes it below nothing.
      {{u"SL_IV",
        invoice(kHome),
        {{"500-000", 1, 99999999999, -999999999999}, {"500-000", 1, 99999999999, -999999999999}}},
       "Post: DISCAMT can't be negative, got -999999999999.00 (line 1)."},
      {{u"SL_IV", invoice(kHome), {{"500-000", 1, 10}, {"500-000", 2, 10, 20.01}}},
       "Post: DISCAMT can't be more than the line's amount before discount (20.00), got 20.01 "
       "(line 2)."},
      {{u"SL_IV", invoice(kHome), {{"500-000", 2, 10}, {"501-000", -1, 10, 5}}},
       "Post: DISCAMT can't be more than the line's amount before discount (-10.00), got 5.00 "
       "(line 2)."},
      // Every ledger line goes to an account of the chart: a line's own, and the party's.
      {{u"SL_IV", invoice(kHome), {{"500-000", 1, 10}, {"599-999", 1, 10}}},
       "Save: Account 599-999 not found (line 2)."},
      {{u"AR_PM", payment(kNoAccount, 10), {}}, "Save: Account 300-Z0001 not found."},
  };
  // Two customers as older books may hold them: one without its own account, one in a currency
  // that is no longer in CURRENCY.
  ASSERT_TRUE(database_->execute(
      {"INSERT INTO AR_CUSTOMER (CODE, COMPANYNAME, CURRENCYCODE, OUTSTANDING) VALUES ('" +
           std::string(kNoAccount) + "', 'No account', 'MYR', 0)",
       "INSERT INTO AR_CUSTOMER (CODE, COMPANYNAME, CURRENCYCODE, OUTSTANDING) VALUES ('" +
           std::string(kNoCurrency) + "', 'Gone currency', 'XYZ', 0)",
       "INSERT INTO GL_ACC (DOCKEY, CODE, DESCRIPTION, ACCTYPE) VALUES (990001, '" +
           std::string(kNoCurrency) + "', 'Gone currency', 'CA')"}));
  const std::vector<std::string> before = written_tables();
  const std::string owed_home = outstanding(kHome);
  const std::string owed_foreign = outstanding(kForeign);
  for (const Case& c : cases) {
    EXPECT_EQ(first_refusal(c.document), c.refused);
    EXPECT_EQ(written_tables(), before) << c.refused;
  }
  EXPECT_EQ(outstanding(kHome), owed_home);
  EXPECT_EQ(outstanding(kForeign), owed_foreign);
  expect_books_balance();
}

TEST_F(CurrencyRulesTest, WhatFitsIsSaved) {
  // A discount of the whole line, a rate that was cleared (the currency's own is taken), and the
  // company's own currency at 1.
  EXPECT_EQ(first_refusal({u"SL_IV", invoice(kHome), {{"500-000", 2, 10, 20}, {"500-000", 1, 5}}}),
            "");
  EXPECT_EQ(scalar("SELECT FIRST 1 DOCAMT FROM SL_IV ORDER BY DOCKEY DESC"), "5.00");
  EXPECT_EQ(first_refusal({u"AR_PM", payment(kForeign, 10, u"CURRENCYRATE", Variant::null()), {}}),
            "");
  EXPECT_EQ(scalar("SELECT FIRST 1 CURRENCYRATE || ' ' || LOCALDOCAMT FROM AR_PM ORDER BY DOCKEY "
                   "DESC"),
            "4.43750000 44.38");
  EXPECT_EQ(first_refusal({u"AR_PM", payment(kHome, 10, u"CURRENCYRATE", Variant::r8(1)), {}}), "");
  expect_books_balance();
}

TEST_F(CurrencyRulesTest, ABlankPaddedCodeIsTheCurrencyItNamesAtItsOwnRate) {
  // 100 US dollars at 4.4375, stored, posted and owed as US dollars.
  const std::string owed = outstanding(kForeign);
  ASSERT_EQ(first_refusal({u"SL_IV",
                           invoice(kForeign, u"CURRENCYCODE", Variant::bstr(u" USD")),
                           {{"500-000", 1, 100}}}),
            "");
  const std::string key = scalar("SELECT MAX(DOCKEY) FROM SL_IV");
  const std::string head = "SELECT CURRENCYCODE || ' ' || CURRENCYRATE || ' ' || LOCALDOCAMT FROM ";
  EXPECT_EQ(scalar(head + "SL_IV WHERE DOCKEY = " + key), "USD 4.43750000 443.75");
  EXPECT_EQ(scalar(head + "AR_IV WHERE DOCKEY = " + key), "USD 4.43750000 443.75");
  const std::string ledger =
      "SELECT LIST(LINE, ' ') FROM (SELECT CODE || ':' || CURRENCYCODE || ':' || CURRENCYRATE || "
      "':' || LOCALDR || ':' || LOCALCR AS LINE FROM GL_TRANS WHERE FROMDOCKEY = " +
      key + " ORDER BY DOCKEY)";
  const std::string posted =
      "300-W0001:USD:4.43750000:443.75:0.00 500-000:USD:4.43750000:0.00:443.75";
  EXPECT_EQ(scalar(ledger), posted);
  EXPECT_EQ(scalar("SELECT OUTSTANDING - " + owed + " FROM AR_CUSTOMER WHERE CODE = '" +
                   std::string(kForeign) + "'"),
            "443.75");

  // The same code put again, padded, is no change: the invoice keeps its currency and rate.
  ComRef object = open_for_edit(u"SL_IV", key);
  ComRef main = section(object, u"MainDataSet");
  ASSERT_EQ(failure(put(main, u"CURRENCYCODE", "  USD ")), "");
  EXPECT_EQ(text(main, u"CURRENCYCODE"), "USD");
  ASSERT_EQ(call(object, u"Save"), "");
  EXPECT_EQ(scalar(head + "SL_IV WHERE DOCKEY = " + key), "USD 4.43750000 443.75");
  EXPECT_EQ(scalar(ledger), posted);
  expect_books_balance();
}

TEST_F(CurrencyRulesTest, ALineWithoutAnAccountGoesToTheDefaultAccountOfItsSide) {
  struct Case {
    Document document;
    std::string posted;  // the document's ledger lines, account:debit:credit
  };
  const Case cases[] = {
      {{u"SL_IV", invoice(kHome), {{"", 1, 100}}}, "300-A0001:100.00:0.00 500-000:0.00:100.00"},
      {{u"PH_PI", invoice(kSupplier), {{"", 1, 100}}}, "600-000:100.00:0.00 400-E0001:0.00:100.00"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(first_refusal(c.document), "");
    const std::string table(platform::utf16_to_utf8(c.document.type));
    EXPECT_EQ(scalar("SELECT LIST(LINE, ' ') FROM (SELECT CODE || ':' || LOCALDR || ':' || LOCALCR "
                     "AS LINE FROM GL_TRANS WHERE FROMDOCKEY = (SELECT MAX(DOCKEY) FROM " +
                     table + ") ORDER BY DOCKEY)"),
              c.posted)
        << table;
  }
  expect_books_balance();
}

TEST_F(CurrencyRulesTest, ADocumentThatKnocksOffOrIsKnockedOffKeepsItsRate) {
  ASSERT_EQ(first_refusal({u"SL_IV", invoice(kForeign), {{"500-000", 1, 1000}}}), "");
  const std::string invoice_key = scalar("SELECT MAX(DOCKEY) FROM SL_IV");
  const std::string invoice_no = scalar("SELECT DOCNO FROM SL_IV WHERE DOCKEY = " + invoice_key);
  // Paid in full at 4.5.
  ComRef payment_object = biz(u"AR_PM");
  ASSERT_EQ(call(payment_object, u"New"), "");
  ComRef main = section(payment_object, u"MainDataSet");
  for (const auto& [field, value] : payment(kForeign, 1000, u"CURRENCYRATE", Variant::r8(4.5))) {
    ASSERT_EQ(failure(put(main, field, value)), "");
  }
  ComRef rows = section(payment_object, u"cdsKnockOff");
  for (call_member(rows, u"First"); !call_member(rows, u"Eof").result.b;
       call_member(rows, u"Next")) {
    if (text(rows, u"DOCNO") != invoice_no) continue;
    ASSERT_EQ(call(rows, u"Edit"), "");
    ASSERT_EQ(failure(put(rows, u"KOAMT", 1000.0)), "");
    ASSERT_EQ(failure(put(rows, u"KNOCKOFF", Variant::boolean(true))), "");
    ASSERT_EQ(call(rows, u"Post"), "");
  }
  ASSERT_EQ(call(payment_object, u"Save"), "");
  const std::string payment_key = text(main, u"DOCKEY");
  const std::string payment_no = text(main, u"DOCNO");
  const std::string ledger =
      "SELECT LIST(LINE, ' ') FROM (SELECT CODE || ':' || LOCALDR || ':' || LOCALCR AS LINE FROM "
      "GL_TRANS WHERE FROMDOCKEY IN (" +
      invoice_key + ", " + payment_key + ") ORDER BY FROMDOCKEY, CODE, LOCALDR, LOCALCR)";
  const std::string posted = scalar(ledger);
  // The invoice at 4.4375, the payment at 4.5 with the 62.50 gained: nothing left on the customer.
  EXPECT_EQ(posted,
            "300-W0001:4437.50:0.00 500-000:0.00:4437.50 300-W0001:0.00:4500.00 "
            "300-W0001:62.50:0.00 310-001:4500.00:0.00 710-000:0.00:62.50");
  const std::string owed = outstanding(kForeign);

  struct Case {
    std::u16string type;
    std::string key;
    std::string refused;
  };
  const Case cases[] = {
      {u"SL_IV", invoice_key,
       "Document " + invoice_no +
           " has been knocked off by other documents; its exchange rate can't be changed."},
      {u"AR_PM", payment_key,
       "Document " + payment_no +
           " knocks off other documents; its exchange rate can't be "
           "changed."},
  };
  for (const Case& c : cases) {
    ComRef object = open_for_edit(c.type, c.key);
    ComRef header = section(object, u"MainDataSet");
    ASSERT_EQ(failure(put(header, u"CURRENCYRATE", 5.0)), "");
    EXPECT_EQ(call(object, u"Save"), c.refused);
    EXPECT_EQ(call(object, u"Cancel"), "");
    // Another field still changes, at the rate the document was booked at.
    object = open_for_edit(c.type, c.key);
    ASSERT_EQ(failure(put(section(object, u"MainDataSet"), u"DESCRIPTION", "Paid in full")), "");
    EXPECT_EQ(call(object, u"Save"), "");
  }
  EXPECT_EQ(scalar(ledger), posted);
  EXPECT_EQ(outstanding(kForeign), owed);
  expect_books_balance();
}

}  // namespace
}  // namespace tallyra::sim
