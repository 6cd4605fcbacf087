// The application's rules of the books, met through the record tools: masters in use are kept,
// a paid document keeps its party, a party with documents keeps its currency, a currency code is
// one code however it is padded, codes and numbers are real ones, documents post something to
// accounts of the chart, values fit their fields, and a preview is refused where its save would
// be. Every refusal leaves the books as they were.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_fixture.h"

namespace tallyra::records_test {
namespace {

// A customer that the fixture's books already use, as the refused delete below shows; most cases
// bill or pay it.
constexpr const char* kCustomer = "300-A0001";

// Builds arguments for the record tools and takes snapshots of the books, so each refused call can
// be shown to have changed nothing.
class BooksRulesTest : public RecordTest {
 protected:
  // The row counts of the tables a refused write must leave alone.
  std::vector<std::int64_t> written_tables() {
    // The tables are listed in a fixed order, so two snapshots compare element by element; only
    // inserted or removed rows change a count, which is why the tests also compare what is owed.
    std::vector<std::int64_t> counts;
    for (const char* table : {"SL_IV", "SL_IVDTL", "AR_IV", "AR_PM", "AR_KNOCKOFF", "GL_JE",
                              "GL_TRANS", "AR_CUSTOMER", "AREA", "TERMS", "AGENT", "PROJECT"}) {
      counts.push_back(count(table));
    }
    return counts;
  }

  // A sales invoice with a fixed document date; preview defaults to false, so the call saves
  // unless asked not to.
  static Json invoice(const std::string& customer, Json lines, bool preview = false) {
    return {{"record_type", "SL_IV"},
            {"fields", {{"CODE", customer}, {"DOCDATE", "2026-12-01"}}},
            {"lines", std::move(lines)},
            {"preview", preview}};
  }
  // One RICE-5KG line whose amount is qty times price, e.g. one_line(1, 100) gives an invoice of
  // 100.
  static Json one_line(double qty, double price) {
    return Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", qty}, {"UNITPRICE", price}}});
  }
  // A customer payment into 310-000 of the given amount; knock_off is an array of {doc_no, amount}
  // pairs it settles, and an empty array settles nothing.
  static Json payment(const std::string& customer, double amount, Json knock_off,
                      bool preview = false) {
    return {{"record_type", "AR_PM"},
            {"fields",
             {{"CODE", customer},
              {"DOCDATE", "2026-12-02"},
              {"PAYMENTMETHOD", "310-000"},
              {"DOCAMT", amount}}},
            {"knock_off", std::move(knock_off)},
            {"preview", preview}};
  }

  // What the ledger says a customer owes, and what its open documents say.
  std::pair<double, double> owed(const std::string& customer) {
    // COALESCE turns no postings into 0, so front() always has a row; the sum is debit minus
    // credit over uncancelled postings on the customer's code, in local currency.
    const std::vector<Json> ledger = query(
        "SELECT COALESCE(SUM(LOCALDR - LOCALCR), 0) AS OWED FROM GL_TRANS WHERE CANCELLED = "
        "FALSE AND CODE = '" +
        customer + "'");
    // What the customer's uncancelled invoices still hold, DOCAMT less PAYMENTAMT, in each
    // document's own currency, so for a foreign customer it differs from the ledger half.
    const std::vector<Json> open = query(
        "SELECT COALESCE(SUM(DOCAMT - PAYMENTAMT), 0) AS OWED FROM AR_IV WHERE CANCELLED = FALSE "
        "AND CODE = '" +
        customer + "'");
    // First the ledger, then the open documents.
    return {ledger.front()["OWED"].get<double>(), open.front()["OWED"].get<double>()};
  }
};

TEST_F(BooksRulesTest, AMasterInUseIsNeverDeleted) {
  struct Case {
    const char* type;
    const char* code;
    const char* message;
  };
  // Each master is already held by the fixture's data; the message names an account, item or
  // customer as such, and everything else as a code.
  const Case cases[] = {
      {"TERMS", "30 Days", "Code 30 Days is in use and can't be deleted."},
      {"AREA", "KL", "Code KL is in use and can't be deleted."},
      {"AGENT", "LIM", "Code LIM is in use and can't be deleted."},
      {"PROJECT", "----", "Code ---- is in use and can't be deleted."},
      {"GL_ACC", "500-000", "Account 500-000 is in use and can't be deleted."},
      {"ST_ITEM", "RICE-5KG", "Item RICE-5KG is in use and can't be deleted."},
      {"AR_CUSTOMER", kCustomer, "Customer 300-A0001 is in use and can't be deleted."},
  };
  // One snapshot taken before all the deletes, so a single comparison afterwards shows that none
  // removed a row.
  const std::vector<std::int64_t> before = written_tables();
  for (const Case& c : cases) {
    EXPECT_EQ(error_text("delete_record", {{"record_type", c.type}, {"reference", c.code}}),
              c.message);
  }
  EXPECT_EQ(written_tables(), before);

  // A code that nothing holds goes; once a customer holds it, it stays.
  for (const char* area : {"ZZ1", "ZZ2"}) {
    value("create_record",
          {{"record_type", "AREA"}, {"fields", {{"CODE", area}, {"DESCRIPTION", "Nowhere"}}}});
  }
  EXPECT_EQ(value("delete_record", {{"record_type", "AREA"}, {"reference", "ZZ1"}})["deleted"],
            true);
  // This customer's AREA makes ZZ2 in use, so the delete below is refused.
  value("create_record",
        {{"record_type", "AR_CUSTOMER"},
         {"fields", {{"CODE", "300-ZZ001"}, {"COMPANYNAME", "Zz"}, {"AREA", "ZZ2"}}}});
  EXPECT_EQ(error_text("delete_record", {{"record_type", "AREA"}, {"reference", "ZZ2"}}),
            "Code ZZ2 is in use and can't be deleted.");
}

TEST_F(BooksRulesTest, ADocumentThatKnocksOffOrIsKnockedOffKeepsItsParty) {
  // A partial payment of 40 against this invoice of 100 ties both documents to kCustomer through
  // the knock-off.
  const Json created = value("create_record", invoice(kCustomer, one_line(1, 100)));
  const std::string doc_no = created["DOCNO"];
  const Json paid = value(
      "create_record", payment(kCustomer, 40, Json::array({{{"doc_no", doc_no}, {"amount", 40}}})));
  const std::string pm_no = paid["DOCNO"];
  // What both customers owe is taken before the refusals, because a changed customer on an
  // existing row would not show in the row counts.
  const auto owed_a = owed(kCustomer);
  const auto owed_s = owed("300-S0001");
  const std::vector<std::int64_t> before = written_tables();

  // The wording depends on the side: the invoice has been knocked off, while the payment below
  // knocks off.
  EXPECT_EQ(error_text("update_record", {{"record_type", "SL_IV"},
                                         {"reference", doc_no},
                                         {"fields", {{"CODE", "300-S0001"}}}}),
            "Document " + doc_no +
                " has been knocked off by other documents; its customer and currency can't be "
                "changed.");
  EXPECT_EQ(error_text("update_record", {{"record_type", "AR_PM"},
                                         {"reference", pm_no},
                                         {"fields", {{"CODE", "300-S0001"}}}}),
            "Document " + pm_no +
                " knocks off other documents; its customer and currency can't be changed.");
  EXPECT_EQ(written_tables(), before);
  EXPECT_EQ(owed(kCustomer), owed_a);
  EXPECT_EQ(owed("300-S0001"), owed_s);

  // Another field of the paid invoice still changes; an unpaid one still changes its customer.
  EXPECT_EQ(
      value("update_record", {{"record_type", "SL_IV"},
                              {"reference", doc_no},
                              {"fields", {{"DESCRIPTION", "Rice, paid in part"}}}})["updated"],
      true);
  // An invoice of 10 with no payment against it, so its customer can still change.
  const std::string unpaid = value("create_record", invoice(kCustomer, one_line(1, 10)))["DOCNO"];
  EXPECT_EQ(value("update_record", {{"record_type", "SL_IV"},
                                    {"reference", unpaid},
                                    {"fields", {{"CODE", "300-S0001"}}}})["CODE"],
            "300-S0001");
  const auto moved = owed("300-S0001");
  // Rearranged, this says the ledger of 300-S0001 grew by exactly what its open documents grew, so
  // the moved invoice's postings followed it to the new customer.
  EXPECT_DOUBLE_EQ(moved.first, moved.second - owed_s.second + owed_s.first);
}

TEST_F(BooksRulesTest, ARateIsNoAmountAndADocumentIsInItsPartysCurrency) {
  constexpr const char* kForeign = "300-W0001";  // billed in US dollars
  // Copies the arguments and sets one field, leaving the helpers' defaults alone.
  auto with = [](Json arguments, const char* field, Json given) {
    arguments["fields"][field] = std::move(given);
    return arguments;
  };
  // A US dollar invoice paid in full.
  const Json created = value("create_record", invoice(kForeign, one_line(1, 100)));
  const std::string doc_no = created["DOCNO"];
  value("create_record",
        payment(kForeign, created["DOCAMT"].get<double>(),
                Json::array({{{"doc_no", doc_no}, {"amount", created["DOCAMT"]}}})));
  // The shared tail of the message for both out-of-range rates.
  const std::string rate_bound =
      " must be between -9999999.99999999 and 9999999.99999999, the largest rate kept exactly to 8 "
      "decimals";
  struct Case {
    const char* tool;
    Json arguments;
    std::string message;
  };
  // The lower-case "currencyrate" is reported as CURRENCYRATE, so field names are matched
  // regardless of case.
  const std::vector<Case> cases = {
      {"create_record", with(payment(kCustomer, 10, Json::array()), "CURRENCYRATE", 1e9),
       "CURRENCYRATE" + rate_bound},
      {"create_record", with(payment(kCustomer, 10, Json::array()), "currencyrate", -1e8),
       "CURRENCYRATE" + rate_bound},
      // Each within the tools' bounds, together past what the books hold.
      {"create_record",
       with(payment(kForeign, 999999999999, Json::array()), "CURRENCYRATE", 9999999),
       "LOCALDOCAMT is out of range: at most 9999999999999999.99 either way, got "
       "9999998999990000001.00."},
      {"create_record", with(payment(kCustomer, 10, Json::array()), "CURRENCYRATE", 0),
       "CURRENCYRATE must be greater than zero, got 0.00000000."},
      {"create_record", with(payment(kCustomer, 10, Json::array()), "CURRENCYRATE", 2),
       "CURRENCYRATE must be 1 for a document in MYR, got 2.00000000."},
      {"create_record", with(invoice(kCustomer, one_line(1, 100)), "CURRENCYCODE", "USD"),
       "CURRENCYCODE must be MYR, the currency of customer 300-A0001, got USD."},
      {"create_record",
       invoice(kCustomer,
               Json::array(
                   {{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"UNITPRICE", 10}, {"DISCAMT", -1}}})),
       "DISCAMT can't be negative, got -1.00 (line 1)."},
      {"update_record",
       {{"record_type", "SL_IV"}, {"reference", doc_no}, {"fields", {{"CURRENCYRATE", 5}}}},
       "Document " + doc_no +
           " has been knocked off by other documents; its exchange rate can't be changed."},
      // A party's documents are in its currency, so it keeps it while any is not cancelled.
      {"update_record",
       {{"record_type", "AR_CUSTOMER"},
        {"reference", kForeign},
        {"fields", {{"CURRENCYCODE", "SGD"}}}},
       "Customer 300-W0001 has documents that are not cancelled; its currency can't be changed."},
      {"update_record",
       {{"record_type", "AP_SUPPLIER"},
        {"reference", "400-S0001"},
        {"fields", {{"CURRENCYCODE", "MYR"}}}},
       "Supplier 400-S0001 has documents that are not cancelled; its currency can't be changed."},
      // A currency is one of CURRENCY, for a party and for a document without one.
      {"create_record",
       {{"record_type", "AR_CUSTOMER"},
        {"fields", {{"CODE", "300-ZY001"}, {"COMPANYNAME", "Zy"}, {"CURRENCYCODE", "XYZ"}}}},
       "Currency XYZ not found."},
      {"create_record",
       {{"record_type", "GL_JE"},
        {"fields", {{"DESCRIPTION", "Accrual"}, {"CURRENCYCODE", " XYZ"}}},
        {"lines",
         Json::array({{{"CODE", "803-000"}, {"DR", 10}}, {{"CODE", "410-000"}, {"CR", 10}}})}},
       "Currency XYZ not found."},
  };
  // Taken after the paid invoice exists, so only the cases are measured.
  const std::vector<std::int64_t> before = written_tables();
  const auto owed_home = owed(kCustomer);
  const auto owed_foreign = owed(kForeign);
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(c.tool, c.arguments), c.message) << c.arguments.dump();
  }
  EXPECT_EQ(written_tables(), before);
  EXPECT_EQ(owed(kCustomer), owed_home);
  EXPECT_EQ(owed(kForeign), owed_foreign);
  // LIST joins the two codes with a space; "USD SGD" shows that neither refused change reached the
  // customer or the supplier.
  EXPECT_EQ(first("SELECT LIST(CURRENCYCODE, ' ') AS CODES FROM (SELECT CURRENCYCODE FROM "
                  "AR_CUSTOMER WHERE CODE = '300-W0001' UNION ALL SELECT CURRENCYCODE FROM "
                  "AP_SUPPLIER WHERE CODE = '400-S0001')")["CODES"],
            "USD SGD");
  expect_books_balanced();
}

TEST_F(BooksRulesTest, ABlankPaddedCurrencyCodeIsTheCurrencyAtItsOwnRate) {
  // 100 at 4.4375 gives 443.75 in local currency.
  constexpr const char* kForeign = "300-W0001";  // billed in US dollars, 4.4375 in CURRENCY
  const auto before = owed(kForeign);
  Json arguments = invoice(
      kForeign,
      Json::array(
          {{{"ACCOUNT", "500-000"}, {"DESCRIPTION", "Export"}, {"QTY", 1}, {"UNITPRICE", 100}}}));
  // Leading blanks on the code; the stored row below holds plain "USD".
  arguments["fields"]["CURRENCYCODE"] = " USD";
  // The line has an ACCOUNT and no item, so it posts straight to 500-000.
  const std::string doc_no = value("create_record", arguments)["DOCNO"];
  const std::string head =
      "SELECT CURRENCYCODE, CURRENCYRATE, DOCAMT, LOCALDOCAMT FROM SL_IV WHERE DOCNO = '" + doc_no +
      "'";
  const Json stored = {
      {"CURRENCYCODE", "USD"}, {"CURRENCYRATE", 4.4375}, {"DOCAMT", 100}, {"LOCALDOCAMT", 443.75}};
  EXPECT_EQ(first(head), stored);
  // Ordered by DOCKEY so the customer's debit comes before the sales credit, matching the expected
  // order in posted.
  const std::string ledger =
      "SELECT g.CODE, g.CURRENCYCODE, g.LOCALDR, g.LOCALCR FROM GL_TRANS g JOIN SL_IV d ON "
      "d.DOCKEY = g.FROMDOCKEY WHERE d.DOCNO = '" +
      doc_no + "' ORDER BY g.DOCKEY";
  // Both postings carry the document's currency, and each moves 443.75 in local currency, so they
  // balance.
  const std::vector<Json> posted = {
      {{"CODE", kForeign}, {"CURRENCYCODE", "USD"}, {"LOCALDR", 443.75}, {"LOCALCR", 0}},
      {{"CODE", "500-000"}, {"CURRENCYCODE", "USD"}, {"LOCALDR", 0}, {"LOCALCR", 443.75}}};
  EXPECT_EQ(query(ledger), posted);
  // The customer owes 443.75 more in ringgit, 100 more in its open documents (in US dollars).
  auto after = owed(kForeign);
  EXPECT_NEAR(after.first - before.first, 443.75, 0.001);
  EXPECT_NEAR(after.second - before.second, 100, 0.001);

  // Given again, padded, the code is no change: the invoice keeps its currency and its rate.
  EXPECT_EQ(value("update_record", {{"record_type", "SL_IV"},
                                    {"reference", doc_no},
                                    {"fields", {{"CURRENCYCODE", " USD"}}}})["updated"],
            true);
  EXPECT_EQ(first(head), stored);
  EXPECT_EQ(query(ledger), posted);
  EXPECT_EQ(owed(kForeign), after);
  expect_books_balanced();
}

TEST_F(BooksRulesTest, APartyKeepsItsCurrencyUntilItsDocumentsAreCancelled) {
  const std::string customer = "300-ZC001";
  // No CURRENCYCODE is given, yet the check below finds MYR stored for this customer.
  value("create_record",
        {{"record_type", "AR_CUSTOMER"}, {"fields", {{"CODE", customer}, {"COMPANYNAME", "Zc"}}}});
  // An uncancelled invoice of 10 now holds the customer to its currency.
  const std::string doc_no = value("create_record", invoice(customer, one_line(1, 10)))["DOCNO"];
  auto currency = [&](const char* code) {
    return Json{{"record_type", "AR_CUSTOMER"},
                {"reference", customer},
                {"fields", {{"CURRENCYCODE", code}}}};
  };
  EXPECT_EQ(error_text("update_record", currency("USD")),
            "Customer 300-ZC001 has documents that are not cancelled; its currency can't be "
            "changed.");
  // The same currency padded is no change.
  EXPECT_EQ(value("update_record", currency(" MYR "))["updated"], true);
  EXPECT_EQ(first("SELECT CURRENCYCODE FROM AR_CUSTOMER WHERE CODE = '" + customer + "'"),
            Json({{"CURRENCYCODE", "MYR"}}));
  // A cancelled document posts nothing and holds the party to nothing.
  value("cancel_document", {{"record_type", "SL_IV"}, {"doc_no", doc_no}});
  // After the cancel, no uncancelled document is left, so the change to USD goes through, and
  // OUTSTANDING is 0 since the cancelled invoice owes nothing.
  EXPECT_EQ(value("update_record", currency("USD"))["updated"], true);
  EXPECT_EQ(
      first("SELECT CURRENCYCODE, OUTSTANDING FROM AR_CUSTOMER WHERE CODE = '" + customer + "'"),
      Json({{"CURRENCYCODE", "USD"}, {"OUTSTANDING", 0}}));
  expect_books_balanced();
}

TEST_F(BooksRulesTest, CodesAndNumbersAreRealOnes) {
  // Built by concatenation, since a literal holding the NUL would end there when turned into a
  // std::string.
  const std::string null_in_code = std::string("300-N") + '\0' + "ULL";
  struct Case {
    Json arguments;
    std::string message;
  };
  // Blank codes count as empty; DEL (0x7F) and U+0085 count as control characters;
  // "300-ABCDEFGHIJKLMNOPQ" is 4 + 17 = 21 characters against a limit of 20.
  const std::vector<Case> cases = {
      {{{"record_type", "AR_CUSTOMER"}, {"fields", {{"CODE", "   "}, {"COMPANYNAME", "X"}}}},
       "CODE: Customer code can't be empty."},
      {{{"record_type", "AR_CUSTOMER"}, {"fields", {{"CODE", null_in_code}, {"COMPANYNAME", "X"}}}},
       "CODE: Customer code can't contain control characters."},
      {{{"record_type", "AREA"}, {"fields", {{"CODE", "K\x7FL"}}}},
       "CODE: Code can't contain control characters."},
      {{{"record_type", "AREA"}, {"fields", {{"CODE", "K\u0085L"}}}},
       "CODE: Code can't contain control characters."},
      {{{"record_type", "AR_CUSTOMER"},
        {"fields", {{"CODE", "300-ABCDEFGHIJKLMNOPQ"}, {"COMPANYNAME", "X"}}}},
       "CODE is too long: at most 20 characters, got 21."},
      {{{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DOCNO", "  "}}},
        {"lines", one_line(1, 1)}},
       "DOCNO: Document number can't be empty."},
      {{{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DOCNO", "IV-\u0001\n"}}},
        {"lines", one_line(1, 1)}},
       "DOCNO: Document number can't contain control characters."},
      {{{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DOCNO", std::string(31, '9')}}},
        {"lines", one_line(1, 1)}},
       "DOCNO is too long: at most 30 characters, got 31."},
      {{{"record_type", "SL_IV"}, {"fields", {{"CODE", " \t "}}}, {"lines", one_line(1, 1)}},
       "CODE: Customer code can't be empty."},
  };
  const std::vector<std::int64_t> before = written_tables();
  // Each case is also sent as a preview, which must be refused with the same message, so a preview
  // never passes what a save would reject.
  for (const Case& c : cases) {
    EXPECT_EQ(error_text("create_record", c.arguments), c.message) << c.arguments.dump();
    Json preview = c.arguments;
    preview["preview"] = true;
    EXPECT_EQ(error_text("create_record", preview), c.message) << preview.dump();
  }
  EXPECT_EQ(written_tables(), before);
  // An empty reference finds nothing.
  EXPECT_EQ(error_text("delete_record", {{"record_type", "SL_IV"}, {"reference", ""}}),
            "Sales invoice  was not found");
}

TEST_F(BooksRulesTest, ADocumentPostsSomethingAndNeverLessThanNothing) {
  struct Case {
    Json arguments;
    std::string message;
  };
  // Line numbers in messages start at 1; the two RICE lines total 1×10 + (−6)×10 = −50; 0.001
  // shows as 0.00 at two decimals and is below the least amount of 0.01.
  const std::vector<Case> cases = {
      {invoice(kCustomer, Json::array()), "The document needs at least one line."},
      {{{"record_type", "GL_JE"}, {"fields", {{"DESCRIPTION", "Nothing"}}}},
       "The document needs at least one line."},
      // Every line posts to an account of the chart, never to none.
      {{{"record_type", "GL_JE"},
        {"fields", {{"DESCRIPTION", "Accrual"}}},
        {"lines", Json::array({{{"CODE", "803-000"}, {"DR", 10}}, {{"CR", 10}}})}},
       "Account can't be empty (line 2)."},
      {invoice(kCustomer,
               Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 1}, {"UNITPRICE", 10}},
                            {{"ITEMCODE", "RICE-5KG"}, {"QTY", -6}, {"UNITPRICE", 10}}})),
       "DOCAMT can't be negative, got -50.00."},
      {payment(kCustomer, 0, Json::array()), "DOCAMT must be at least 0.01, got 0.00."},
      {payment(kCustomer, 0.001, Json::array()), "DOCAMT must be at least 0.01, got 0.00."},
  };
  const std::vector<std::int64_t> before = written_tables();
  for (const Case& c : cases) {
    EXPECT_EQ(error_text("create_record", c.arguments), c.message) << c.arguments.dump();
  }
  EXPECT_EQ(written_tables(), before);

  // A line below zero is fine while the total is not.
  const Json credited =
      value("create_record",
            invoice(kCustomer,
                    Json::array({{{"ITEMCODE", "RICE-5KG"}, {"QTY", 2}, {"UNITPRICE", 10}},
                                 {{"ITEMCODE", "RICE-5KG"}, {"QTY", -1}, {"UNITPRICE", 10}}})));
  EXPECT_EQ(credited["DOCAMT"], 10.0);
  // One cent, the least amount a payment may have.
  const Json cent = value("create_record", payment(kCustomer, 0.01, Json::array()));
  EXPECT_EQ(cent["DOCAMT"], 0.01);
}

TEST_F(BooksRulesTest, ALineWithoutAnAccountGoesToTheDefaultAccountOfItsSide) {
  // What the ledger holds on an account, debit positive.
  auto balance = [&](const std::string& account) {
    return first(
               "SELECT COALESCE(SUM(LOCALDR - LOCALCR), 0) AS BALANCE FROM GL_TRANS WHERE "
               "CANCELLED = FALSE AND CODE = '" +
               account + "'")["BALANCE"]
        .get<double>();
  };
  struct Case {
    const char* type;
    const char* party;
    const char* account;  // where the line goes
    double party_moves;   // what the party's account moves by, debit positive
  };
  // A sale debits the customer and credits 500-000; a purchase credits the supplier, hence −80,
  // and debits 600-000.
  const Case cases[] = {
      {"SL_IV", kCustomer, "500-000", 80},
      {"PH_PI", "400-E0001", "600-000", -80},
  };
  for (const Case& c : cases) {
    const double party = balance(c.party);
    const double account = balance(c.account);
    // The line has neither an ITEMCODE nor an ACCOUNT, so where it posts is decided for it.
    const Json created = value(
        "create_record",
        {{"record_type", c.type},
         {"fields", {{"CODE", c.party}, {"DOCDATE", "2026-12-01"}}},
         {"lines", Json::array({{{"DESCRIPTION", "Freight"}, {"QTY", 1}, {"UNITPRICE", 80}}})}});
    // Sorted by code, the party comes first in both cases ("300-…" before "500-…", "400-…" before
    // "600-…"); the result must hold exactly these two codes.
    EXPECT_EQ(first("SELECT LIST(CODE, ' ') AS CODES FROM (SELECT g.CODE FROM GL_TRANS g JOIN " +
                    std::string(c.type) + " d ON d.DOCKEY = g.FROMDOCKEY WHERE d.DOCNO = '" +
                    created["DOCNO"].get<std::string>() + "' ORDER BY g.CODE)")["CODES"],
              std::string(c.party) + " " + c.account)
        << c.type;
    EXPECT_NEAR(balance(c.party) - party, c.party_moves, 0.001) << c.type;
    // The account moves by the opposite amount, so the document balances.
    EXPECT_NEAR(balance(c.account) - account, -c.party_moves, 0.001) << c.type;
  }
  expect_books_balanced();
}

TEST_F(BooksRulesTest, ValuesThatDoNotFitAreTheApplicationsOwnRefusals) {
  struct Case {
    Json arguments;
    std::string message;
  };
  // The count of 100000 in the message shows the full length, not a cut-off one; a line's error is
  // prefixed with its detail name and line number; 9999-12-31 plus 30 days gives a DUEDATE of
  // 10000-01-30, past the last date.
  const std::vector<Case> cases = {
      {{{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DESCRIPTION", std::string(201, 'x')}}},
        {"lines", one_line(1, 1)}},
       "DESCRIPTION is too long: at most 200 characters, got 201."},
      {{{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DESCRIPTION", std::string(100000, 'x')}}},
        {"lines", one_line(1, 1)}},
       "DESCRIPTION is too long: at most 200 characters, got 100000."},
      {{{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}}},
        {"lines",
         Json::array({{{"ITEMCODE", "RICE-5KG"}, {"DESCRIPTION", std::string(201, 'y')}}})}},
       "cdsDocDetail line 1: DESCRIPTION is too long: at most 200 characters, got "
       "201."},
      {{{"record_type", "SL_IV"},
        {"fields", {{"CODE", kCustomer}, {"DOCDATE", "9999-12-31"}}},
        {"lines", one_line(1, 1)}},
       "DUEDATE is out of range: dates run from 0001-01-01 to 9999-12-31, got 10000-01-30."},
  };
  const std::vector<std::int64_t> before = written_tables();
  for (const Case& c : cases) {
    // Only the size of the arguments is streamed on failure, so a 100000-character description
    // does not flood the output.
    EXPECT_EQ(error_text("create_record", c.arguments), c.message) << c.arguments.dump().size();
  }
  EXPECT_EQ(written_tables(), before);
  // Two hundred characters, accented ones too, fit a description of 200.
  std::string accented;
  // 200 copies of é are 400 bytes in UTF-8 but 200 characters; they fit, so the limit counts
  // characters.
  for (int i = 0; i < 200; ++i) accented += "\u00e9";
  Json fits = invoice(kCustomer, one_line(1, 1));
  fits["fields"]["DESCRIPTION"] = accented;
  EXPECT_EQ(value("create_record", fits)["DESCRIPTION"], accented);
}

TEST_F(BooksRulesTest, APreviewIsRefusedWhereItsSaveWouldBe) {
  const Json created = value("create_record", invoice(kCustomer, one_line(1, 100)));
  const std::string doc_no = created["DOCNO"];
  // What the invoice of 100 still owes; nothing has been paid against it yet.
  const std::string left = "100.00";
  const Json over = Json::array({{{"doc_no", doc_no}, {"amount", 100.01}}});
  const std::string message =
      "Knock-off amount for " + doc_no + " (100.01) exceeds its outstanding amount (" + left + ").";
  const std::vector<std::int64_t> before = written_tables();
  // The payment of 200 covers the knock-off, so only the check against the invoice's outstanding
  // 100.00 refuses it, for the preview and the save alike.
  EXPECT_EQ(error_text("create_record", payment(kCustomer, 200, over, true)), message);
  EXPECT_EQ(error_text("create_record", payment(kCustomer, 200, over)), message);
  // 60 is within the invoice's 100 but exceeds the payment's own 50.
  const Json too_much = Json::array({{{"doc_no", doc_no}, {"amount", 60}}});
  for (bool preview : {true, false}) {
    EXPECT_EQ(error_text("create_record", payment(kCustomer, 50, too_much, preview)),
              "Knock-off amounts (60.00) exceed the document amount (50.00).");
  }
  EXPECT_EQ(written_tables(), before);
  // What fits previews and saves.
  const Json fits = Json::array({{{"doc_no", doc_no}, {"amount", 100}}});
  // If this preview had knocked anything off, the save below of the full 100 would exceed what is
  // left and be refused.
  EXPECT_EQ(value("create_record", payment(kCustomer, 100, fits, true))["preview"], true);
  EXPECT_EQ(value("create_record", payment(kCustomer, 100, fits))["created"], true);
}

}  // namespace
}  // namespace tallyra::records_test
