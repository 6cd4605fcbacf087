// Totals that add documents in several currencies: the note that names them, how a stored
// currency code is read, and the answers of aging, outstanding_invoices and statement when one
// customer's documents are given other currencies.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "sim/db/database.h"
#include "support/tools/days.h"
#include "tallyr/dates.h"
#include "tool_fixture.h"
#include "tools/aging.h"
#include "tools/mixed_currencies.h"
#include "tools/outstanding_invoices.h"
#include "tools/run_query.h"
#include "tools/sql_text.h"
#include "tools/statement.h"

namespace tallyra::tools_test {
namespace {

using test_support::days_before_today;

const std::string kMyrUsd =
    "Amounts are in each document's own currency (MYR, USD); the totals add them as they stand.";
const std::string kSgdUsd =
    "Amounts are in each document's own currency (SGD, USD); the totals add them as they stand.";
const std::string kMyrSgdUsd =
    "Amounts are in each document's own currency (MYR, SGD, USD); the totals add them as they "
    "stand.";

TEST(MixedCurrenciesTest, NoteNamesTwoOrMoreCurrenciesInOrder) {
  const std::vector<std::pair<CurrencySet, std::string>> cases = {
      {{}, ""},
      {{"MYR"}, ""},
      {{"USD"}, ""},
      {{"USD", "MYR"}, kMyrUsd},
      {{"USD", "SGD"}, kSgdUsd},
      {{"USD", "MYR", "SGD"}, kMyrSgdUsd},
  };
  for (const auto& [codes, note] : cases) {
    SCOPED_TRACE(codes.size());
    EXPECT_EQ(mixed_currencies_note(codes), note);
  }
}

TEST(MixedCurrenciesTest, NotesJoinWithOneBlank) {
  EXPECT_EQ(join_notes("", ""), "");
  EXPECT_EQ(join_notes("First.", ""), "First.");
  EXPECT_EQ(join_notes("", "Second."), "Second.");
  EXPECT_EQ(join_notes("First.", "Second."), "First. Second.");
}

// The calls and the direct database access of the tests below.
class MixedCurrenciesToolTest : public ToolTest {
 protected:
  MixedCurrenciesToolTest() {
    registry_.add_route(aging_tool().route);
    registry_.add_route(outstanding_invoices_tool().route);
    registry_.add_route(statement_tool().route);
    registry_.add_route(run_query_tool().route);
  }
  ~MixedCurrenciesToolTest() override { restore(); }

  Json result(const std::string& name, Json arguments) {
    return value_in(registry_, name, std::move(arguments));
  }

  // Gives the customer invoice `docno` the currency code `code` (nullopt: null) until the test
  // ends; its code as stored is put back then.
  void set_currency(const std::string& docno, const std::optional<std::string>& code) {
    auto db = open_company();
    ASSERT_TRUE(db);
    if (!saved_.count(docno)) {
      auto cursor = db->select("SELECT CURRENCYCODE FROM AR_IV WHERE DOCNO = " + quote_sql(docno));
      ASSERT_TRUE(cursor.ok()) << cursor.error().text();
      std::vector<sim::Value> row;
      auto fetched = (*cursor)->next(row);
      ASSERT_TRUE(fetched.ok() && *fetched) << docno;
      const auto* text = std::get_if<std::string>(&row.at(0));
      saved_[docno] = text ? std::optional<std::string>(*text) : std::nullopt;
    }
    update(*db, docno, code);
  }

  void restore() {
    if (saved_.empty()) return;
    auto db = open_company();
    if (!db) return;
    for (const auto& [docno, code] : saved_) update(*db, docno, code);
    saved_.clear();
  }

  ToolRegistry registry_;

 private:
  static void update(sim::Database& db, const std::string& docno,
                     const std::optional<std::string>& code) {
    const Status done = db.execute(
        {"UPDATE AR_IV SET CURRENCYCODE = " + (code ? quote_sql(*code) : std::string("NULL")) +
         " WHERE DOCNO = " + quote_sql(docno)});
    EXPECT_TRUE(done.ok()) << done.error().text();
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

// A stored code is read the same way by the SQL of the aging and by the answer of
// outstanding_invoices: trimmed, and the empty marker, an empty code and null are ringgit.
TEST_F(MixedCurrenciesToolTest, StoredCodesAsTheAnswersNameThem) {
  const struct {
    Json stored;
    std::string literal;  // the same as an SQL value
    std::string read;
  } cases[] = {
      {"USD", "'USD'", "USD"},  {" USD  ", "' USD  '", "USD"},
      {"MYR", "'MYR'", "MYR"},  {"----", "'----'", "MYR"},
      {"", "''", "MYR"},        {"  ", "'  '", "MYR"},
      {nullptr, "NULL", "MYR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(document_currency(c.stored), c.read);
    const Json answer =
        result("run_query", Json{{"sql", "SELECT " + document_currency_sql("d.CURRENCYCODE") +
                                             " AS C FROM (SELECT CAST(" + c.literal +
                                             " AS VARCHAR(10)) AS CURRENCYCODE FROM "
                                             "RDB$DATABASE) d"}});
    EXPECT_EQ(answer["rows"], Json::parse(R"([{"C":")" + c.read + R"("}])"));
  }
  EXPECT_EQ(document_currency(5), "MYR");
}

// 300-K0001 owed on two invoices in ringgit a hundred days ago, its aging total then equal to its
// closing balance. Given other currencies, the customer's own answers need a note exactly when
// its two invoices are in different currencies; the figures stay as they are, and the totals over
// every customer name each currency once, never the empty marker.
TEST_F(MixedCurrenciesToolTest, OneCustomersInvoicesInDifferentCurrencies) {
  const std::string day = days_before_today(100);
  const Json invoices =
      result("outstanding_invoices", Json{{"as_of", day}, {"customer_code", "300-K0001"}});
  ASSERT_EQ(invoices["rows"].size(), 2u);
  const auto bulk = invoices["rows"][0]["DOCNO"].get<std::string>();
  const auto festive = invoices["rows"][1]["DOCNO"].get<std::string>();
  const Json aging_before =
      result("aging", Json{{"party", "customer"}, {"as_at", day}, {"code", "300-K0001"}});
  const Json all_before = result("aging", Json{{"party", "customer"}, {"as_at", day}});
  ASSERT_EQ(all_before["note"], kMyrSgdUsd);
  const Json statement_before =
      result("statement", Json{{"party", "customer"}, {"code", "300-K0001"}, {"date_to", day}});
  ASSERT_FALSE(statement_before.contains("note"));

  const struct {
    std::optional<std::string> bulk;
    std::optional<std::string> festive;
    std::string note;
  } cases[] = {
      {"MYR", "MYR", ""},       {"USD", "MYR", kMyrUsd},
      {"----", "USD", kMyrUsd}, {"----", std::nullopt, ""},
      {"", "MYR", ""},          {" USD", "USD", ""},
      {"SGD", "USD", kSgdUsd},  {"USD", std::nullopt, kMyrUsd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bulk.value_or("null") + " / " + c.festive.value_or("null"));
    set_currency(bulk, c.bulk);
    set_currency(festive, c.festive);

    Json aging =
        result("aging", Json{{"party", "customer"}, {"as_at", day}, {"code", "300-K0001"}});
    EXPECT_EQ(aging.value("note", ""), c.note);
    aging.erase("note");
    EXPECT_EQ(aging, aging_before);

    Json open =
        result("outstanding_invoices", Json{{"as_of", day}, {"customer_code", "300-K0001"}});
    EXPECT_EQ(open.value("note", ""), c.note);
    EXPECT_EQ(open["total_outstanding"], invoices["total_outstanding"]);

    Json statement =
        result("statement", Json{{"party", "customer"}, {"code", "300-K0001"}, {"date_to", day}});
    EXPECT_EQ(statement.value("note", ""), c.note);
    statement.erase("note");
    EXPECT_EQ(statement, statement_before);

    Json all = result("aging", Json{{"party", "customer"}, {"as_at", day}});
    EXPECT_EQ(all["note"], kMyrSgdUsd);
    EXPECT_EQ(all["totals"], all_before["totals"]);
  }
}

// Today the bulk order is paid off: in another currency it is none of the statement's aging, which
// counts the open festive invoice alone and needs no currency note.
TEST_F(MixedCurrenciesToolTest, PaidDocumentsDoNotCount) {
  const std::string day = days_before_today(100);
  const Json invoices =
      result("outstanding_invoices", Json{{"as_of", day}, {"customer_code", "300-K0001"}});
  ASSERT_EQ(invoices["rows"].size(), 2u);
  const Json before = result("statement", Json{{"party", "customer"}, {"code", "300-K0001"}});
  set_currency(invoices["rows"][0]["DOCNO"].get<std::string>(), "USD");
  const Json after = result("statement", Json{{"party", "customer"}, {"code", "300-K0001"}});
  EXPECT_EQ(after, before);
  EXPECT_EQ(after["note"], balance_and_aging_note(after, after["aging"]));
}

// The customer in US dollars: its balance in ringgit never agrees with its aging, and with one
// invoice in Singapore dollars the currency note comes first, the balance note after it.
TEST_F(MixedCurrenciesToolTest, StatementJoinsBothNotes) {
  const std::string day = days_before_today(100);
  const Json invoices =
      result("outstanding_invoices", Json{{"as_of", day}, {"customer_code", "300-W0001"}});
  ASSERT_GE(invoices["rows"].size(), 2u);
  const Json before =
      result("statement", Json{{"party", "customer"}, {"code", "300-W0001"}, {"date_to", day}});
  const std::string balance_note = balance_and_aging_note(before, before["aging"]);
  ASSERT_NE(balance_note, "");
  ASSERT_EQ(before["note"], balance_note);

  set_currency(invoices["rows"][0]["DOCNO"].get<std::string>(), "SGD");
  Json after =
      result("statement", Json{{"party", "customer"}, {"code", "300-W0001"}, {"date_to", day}});
  EXPECT_EQ(after["note"], kSgdUsd + " " + balance_note);
  after["note"] = balance_note;
  EXPECT_EQ(after, before);
}

// A customer's open invoices in three currencies: the aging rows name only the first and last
// currency of a party, so the totals are taken per currency over every party, and the note still
// names the one between them. The figures are those of the rows.
TEST_F(MixedCurrenciesToolTest, OneCustomerInThreeCurrencies) {
  const std::string day = days_before_today(100);
  const Json open = result("outstanding_invoices", Json{{"as_of", day}, {"max_rows", 5000}});
  std::map<std::string, std::vector<std::string>> by_customer;
  for (const Json& row : open["rows"]) {
    if (row["CURRENCYCODE"] == "MYR") {
      by_customer[row["CODE"].get<std::string>()].push_back(row["DOCNO"].get<std::string>());
    }
  }
  std::string code;
  for (const auto& [customer, docnos] : by_customer) {
    if (docnos.size() >= 3) code = customer;
  }
  ASSERT_FALSE(code.empty());
  SCOPED_TRACE(code);
  const Json before = result("aging", Json{{"party", "customer"}, {"as_at", day}, {"code", code}});
  ASSERT_FALSE(before.contains("note"));
  set_currency(by_customer[code][0], "USD");
  set_currency(by_customer[code][1], "SGD");

  Json aging = result("aging", Json{{"party", "customer"}, {"as_at", day}, {"code", code}});
  EXPECT_EQ(aging.value("note", ""), kMyrSgdUsd);
  aging.erase("note");
  EXPECT_EQ(aging, before);
  EXPECT_EQ(result("outstanding_invoices",
                   Json{{"as_of", day}, {"customer_code", code}, {"max_rows", 5000}})["note"],
            kMyrSgdUsd);
}

}  // namespace
}  // namespace tallyra::tools_test
