// Master records through the business engine: customers (with their own ledger account),
// stock items, accounts and code tables; opened by their exact code, refused when invalid, and
// kept while documents use them.
#include "demo_books.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;
using test_support::put_member;

// Fixture with two helpers that drive the engine as a client would: find a record through its Code
// parameter, or fill a new customer in memory without saving it.
class MastersTest : public DemoBooksTest {
 protected:
  // Opens a record keyed by code through Params("Code"); the MainDataSet's RecordCount.
  std::int64_t open_by_code(const ComRef& object, std::string_view code) {
    // Open filters on the Value of the Code parameter, so the Value has to be put before Open is
    // called.
    auto param = object_member(object_member(object, u"Params"), u"Find", {Variant::bstr(u"Code")});
    EXPECT_EQ(failure(put_member(param, u"Value", Variant::bstr_utf8(code))), "");
    EXPECT_EQ(call(object, u"Open"), "");
    // The count is the number of matches, 0 when the code is not found and 1 when it is, so
    // callers can assert on exact matching.
    return call_member(section(object, u"MainDataSet"), u"RecordCount").result.i;
  }

  // The customer is left new and unsaved, so the caller decides when Save runs.
  ComRef new_customer(std::string_view code, std::string_view name) {
    ComRef customer = biz(u"AR_CUSTOMER");
    EXPECT_EQ(call(customer, u"New"), "");
    ComRef main = section(customer, u"MainDataSet");
    EXPECT_EQ(failure(put(main, u"CODE", code)), "");
    EXPECT_EQ(failure(put(main, u"COMPANYNAME", name)), "");
    // The credit term must name an existing terms record; in the refusal cases below, an unknown
    // term such as 45 Days stops Save.
    EXPECT_EQ(failure(put(main, u"CREDITTERM", "30 Days")), "");
    ComRef branches = section(customer, u"cdsBranch");
    // The branch row is appended and posted so that its address is stored on Save and copied onto
    // documents raised for the customer.
    EXPECT_EQ(call(branches, u"Append"), "");
    EXPECT_EQ(failure(put(branches, u"BRANCHTYPE", "B")), "");
    EXPECT_EQ(failure(put(branches, u"ADDRESS1", "No. 1, Jalan Baru")), "");
    EXPECT_EQ(call(branches, u"Post"), "");
    return customer;
  }
};

// Saving a customer also creates a ledger account under the same code, which lets the invoice
// below post to it.
TEST_F(MastersTest, ANewCustomerGetsItsAccountAndCanBeInvoiced) {
  ComRef customer = new_customer("300-Z0001", "Zamrud Trading");
  ASSERT_EQ(call(customer, u"Save"), "");
  // The new customer starts with status A and nothing outstanding.
  EXPECT_EQ(scalar("SELECT COMPANYNAME || ' ' || STATUS || ' ' || OUTSTANDING FROM AR_CUSTOMER "
                   "WHERE CODE = '300-Z0001'"),
            "Zamrud Trading A 0.00");
  // Self-join: a is the customer's own account, and p is its parent, found where a.PARENT equals
  // p.DOCKEY.
  EXPECT_EQ(scalar("SELECT p.CODE || ' ' || a.ACCTYPE FROM GL_ACC a JOIN GL_ACC p ON p.DOCKEY = "
                   "a.PARENT WHERE a.CODE = '300-Z0001'"),
            "300-000 CA");
  EXPECT_EQ(scalar("SELECT ADDRESS1 FROM AR_CUSTOMERBRANCH WHERE CODE = '300-Z0001'"),
            "No. 1, Jalan Baru");

  ComRef invoice = biz(u"SL_IV");
  ASSERT_EQ(call(invoice, u"New"), "");
  ComRef main = section(invoice, u"MainDataSet");
  // Putting the customer code fills the name and the address from the customer and its branch; the
  // next two checks confirm this.
  ASSERT_EQ(failure(put(main, u"CODE", "300-Z0001")), "");
  EXPECT_EQ(text(main, u"COMPANYNAME"), "Zamrud Trading");
  EXPECT_EQ(text(main, u"ADDRESS1"), "No. 1, Jalan Baru");
  ComRef lines = section(invoice, u"cdsDocDetail");
  ASSERT_EQ(call(lines, u"Append"), "");
  ASSERT_EQ(failure(put(lines, u"ITEMCODE", "DELIVERY")), "");
  ASSERT_EQ(failure(put(lines, u"QTY", 1.0)), "");
  ASSERT_EQ(call(invoice, u"Save"), "");
  // The receivable counts straight away, because Save alone raises the outstanding balance.
  EXPECT_EQ(outstanding("300-Z0001"), "54.00");  // 50.00 and 8% service tax
  // Checked after the first posting into the newly created account.
  expect_books_balance();

  ComRef again = biz(u"AR_CUSTOMER");
  ASSERT_EQ(open_by_code(again, "300-Z0001"), 1);
  // Once a saved invoice refers to the customer, Delete is refused, and the message names the
  // code.
  EXPECT_EQ(call(again, u"Delete"), "Customer 300-Z0001 is in use and can't be deleted.");
}

// Matching is case- and space-sensitive: a lowercase code or a leading space finds nothing. Only
// the exact code opens the record, together with its branch rows.
TEST_F(MastersTest, OpenMatchesTheCodeExactly) {
  ComRef customer = biz(u"AR_CUSTOMER");
  EXPECT_EQ(open_by_code(customer, "300-c0001"), 0);
  EXPECT_EQ(open_by_code(customer, " 300-C0001"), 0);
  EXPECT_EQ(open_by_code(customer, "300-C0001"), 1);
  EXPECT_EQ(text(section(customer, u"MainDataSet"), u"COMPANYNAME"),
            "Cahaya Supermarket Sdn. Bhd.");
  EXPECT_GT(call_member(section(customer, u"cdsBranch"), u"RecordCount").result.i, 0);

  ComRef item = biz(u"ST_ITEM");
  // FindKeyByRef returns the record key as an I4, or an empty variant when nothing matches, so the
  // case-changed code must miss.
  const auto missing =
      call_member(item, u"FindKeyByRef", {Variant::bstr(u"Code"), Variant::bstr(u"soap-6")});
  EXPECT_EQ(missing.result.vt, platform::kVtEmpty);
  const auto key =
      call_member(item, u"FindKeyByRef", {Variant::bstr(u"Code"), Variant::bstr(u"SOAP-6")});
  ASSERT_EQ(key.result.vt, platform::kVtI4);
  // Here the item is opened by DocKey: the key found above goes straight into the DocKey
  // parameter.
  auto param = object_member(object_member(item, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
  ASSERT_EQ(failure(put_member(param, u"Value", key.result)), "");
  ASSERT_EQ(call(item, u"Open"), "");
  EXPECT_EQ(text(section(item, u"MainDataSet"), u"DESCRIPTION"), "Bath Soap 6-pack");
  // The demo item carries two unit-of-measure rows.
  EXPECT_EQ(call_member(section(item, u"cdsUOM"), u"RecordCount").result.i, 2);
}

// Each case fills a fresh record with just enough fields to break one rule, then expects Save to
// return that rule's exact text.
TEST_F(MastersTest, SaveRefusesWhatTheApplicationRefuses) {
  struct Case {
    const char* what;
    std::u16string type;
    std::vector<std::pair<std::u16string, const char*>> fields;
    const char* message;
  };
  const Case cases[] = {
      {"duplicate customer",
       u"AR_CUSTOMER",
       {{u"CODE", "300-C0001"}, {u"COMPANYNAME", "X"}},
       "Customer 300-C0001 already exists."},
      {"no name", u"AR_CUSTOMER", {{u"CODE", "300-Z0002"}}, "Company name can't be empty."},
      {"no code", u"AP_SUPPLIER", {{u"COMPANYNAME", "X"}}, "Supplier code can't be empty."},
      {"unknown terms",
       u"AR_CUSTOMER",
       {{u"CODE", "300-Z0003"}, {u"COMPANYNAME", "X"}, {u"CREDITTERM", "45 Days"}},
       "Credit terms 45 Days not found."},
      {"duplicate item", u"ST_ITEM", {{u"CODE", "SOAP-6"}}, "Item SOAP-6 already exists."},
      {"unknown item tax",
       u"ST_ITEM",
       {{u"CODE", "NEW-1"}, {u"TAX", "GST"}},
       "Tax code GST not found."},
      {"account without type", u"GL_ACC", {{u"CODE", "999-000"}}, "Account type can't be empty."},
      {"duplicate area", u"AREA", {{u"CODE", "SGR"}}, "Code SGR already exists."},
  };
  // The row counts of every touched table are joined with slashes into one string before the loop,
  // so a single comparison afterwards proves that no refused Save stored a row. RDB$DATABASE has
  // one row, so the query yields one value.
  const std::string counts = scalar(
      "SELECT (SELECT COUNT(*) FROM AR_CUSTOMER) || '/' || (SELECT COUNT(*) FROM "
      "AP_SUPPLIER) || '/' || (SELECT COUNT(*) FROM ST_ITEM) || '/' || (SELECT COUNT(*) "
      "FROM GL_ACC) || '/' || (SELECT COUNT(*) FROM AREA) FROM RDB$DATABASE");
  for (const Case& c : cases) {
    // A new object for each case, so fields left by an earlier case cannot trip a different rule.
    ComRef object = biz(c.type);
    ASSERT_EQ(call(object, u"New"), "") << c.what;
    ComRef main = section(object, u"MainDataSet");
    for (const auto& [field, value] : c.fields) {
      ASSERT_EQ(failure(put(main, field, value)), "") << c.what;
    }
    // The customer and supplier cases set COMPANYNAME unless they test the name, so the expected
    // message is the only rule they break.
    EXPECT_EQ(call(object, u"Save"), c.message) << c.what;
  }
  // The same counting query as before; an equal string means all eight refusals left every table
  // unchanged.
  EXPECT_EQ(scalar("SELECT (SELECT COUNT(*) FROM AR_CUSTOMER) || '/' || (SELECT COUNT(*) FROM "
                   "AP_SUPPLIER) || '/' || (SELECT COUNT(*) FROM ST_ITEM) || '/' || (SELECT "
                   "COUNT(*) FROM GL_ACC) || '/' || (SELECT COUNT(*) FROM AREA) FROM RDB$DATABASE"),
            counts);
}

// Items and accounts still in use refuse Delete, and the message carries the code as it stands.
TEST_F(MastersTest, ItemsAndAccountsInUseStay) {
  ComRef item = biz(u"ST_ITEM");
  const auto key =
      call_member(item, u"FindKeyByRef", {Variant::bstr(u"Code"), Variant::bstr(u"SOAP-6")});
  auto param = object_member(object_member(item, u"Params"), u"Find", {Variant::bstr(u"DocKey")});
  ASSERT_EQ(failure(put_member(param, u"Value", key.result)), "");
  ASSERT_EQ(call(item, u"Open"), "");
  EXPECT_EQ(call(item, u"Delete"), "Item SOAP-6 is in use and can't be deleted.");

  // One GL_ACC object is reused, and each open_by_code replaces the record it holds.
  ComRef account = biz(u"GL_ACC");
  ASSERT_EQ(open_by_code(account, "500-000"), 1);
  EXPECT_EQ(call(account, u"Delete"), "Account 500-000 is in use and can't be deleted.");
  ASSERT_EQ(open_by_code(account, "_CA_"), 1);
  EXPECT_EQ(call(account, u"Delete"), "Account _CA_ is in use and can't be deleted.");
}

// Saving an item with SUOM creates its base unit row at rate 1. After that the code can no longer
// change, and Delete removes both the item and its unit rows.
TEST_F(MastersTest, ANewItemGetsItsBaseUnitAndGoesAgain) {
  ComRef item = biz(u"ST_ITEM");
  ASSERT_EQ(call(item, u"New"), "");
  ComRef main = section(item, u"MainDataSet");
  ASSERT_EQ(failure(put(main, u"CODE", "MUG-1")), "");
  ASSERT_EQ(failure(put(main, u"DESCRIPTION", "Mug")), "");
  ASSERT_EQ(failure(put(main, u"SUOM", "PCS")), "");
  ASSERT_EQ(failure(put(main, u"REFPRICE", 12.5)), "");
  ASSERT_EQ(call(item, u"Save"), "");
  // RATE prints at its full scale in the concatenation, hence the fifteen decimals.
  EXPECT_EQ(scalar("SELECT UOM || ' ' || RATE || ' ' || ISBASE FROM ST_ITEM_UOM WHERE CODE = "
                   "'MUG-1'"),
            "PCS 1.000000000000000 TRUE");
  // The code of a saved record stays.
  ASSERT_EQ(call(item, u"Edit"), "");
  ASSERT_EQ(failure(put(main, u"CODE", "MUG-2")), "");
  // The changed code is accepted when the field is put and refused only at Save.
  EXPECT_EQ(call(item, u"Save"), "The code of a saved record can't be changed.");
  // Cancel drops the pending edit, so CODE reads back as MUG-1 and the Delete below acts on the
  // stored record.
  ASSERT_EQ(call(item, u"Cancel"), "");
  EXPECT_EQ(text(main, u"CODE"), "MUG-1");
  ASSERT_EQ(call(item, u"Delete"), "");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM ST_ITEM WHERE CODE = 'MUG-1'"), "0");
  // Delete also removes the unit row that Save created.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM ST_ITEM_UOM WHERE CODE = 'MUG-1'"), "0");
}

}  // namespace
}  // namespace tallyra::sim
