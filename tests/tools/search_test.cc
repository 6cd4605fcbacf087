/*
 * Tests the customer, supplier and item search tools in two layers. First it checks the SQL
 * builders and the argument reader directly, then it calls the tools through a registry on the
 * demo company. The customer and supplier searches share one select list and differ only by table.
 * Search text is uppercased, single quotes are doubled, and the text is wrapped in % for LIKE over
 * the code and the name or description, while LIKE wildcards in the text pass through. Unless
 * include_inactive is set, a status filter is appended. The three tools share one input schema,
 * and bad arguments fail with the reader's message.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tool_fixture.h"
#include "tools/search_items.h"
#include "tools/search_parties.h"
#include "tools/search_sql.h"

namespace tallyra::tools_test {
namespace {

// Ends in "FROM " so the table name and " WHERE " can be appended directly.
const char* const kPartySelect =
    "SELECT CODE, COMPANYNAME, CONTROLACCOUNT, AREA, AGENT, CREDITTERM, CREDITLIMIT, "
    "CURRENCYCODE, OUTSTANDING, STATUS, BRN, TIN FROM ";
const char* const kItemSelect =
    "SELECT CODE, DESCRIPTION, STOCKGROUP, ITEMTYPE, STOCKCONTROL, BALSQTY, SUOM, ISACTIVE FROM "
    "ST_ITEM WHERE ";

// Each WHERE starts with 1=1, so every optional clause can begin with AND. "o'b" becomes O''B,
// doubling the quote so the LIKE literal stays closed.
TEST(SearchSqlTest, PartyStatements) {
  const struct {
    SearchParams params;
    std::string where;
  } cases[] = {
      {{"o'b", false, 20},
       "1=1 AND (UPPER(CODE) LIKE '%O''B%' OR UPPER(COMPANYNAME) LIKE '%O''B%') AND "
       "STATUS = 'A'"},
      {{"", true, 50}, "1=1"},
      {{"", false, 50}, "1=1 AND STATUS = 'A'"},
      // Not trimmed: a blank still searches. Wildcards are left as they are.
      {{" ", true, 50}, "1=1 AND (UPPER(CODE) LIKE '% %' OR UPPER(COMPANYNAME) LIKE '% %')"},
      {{"a_%", true, 50}, "1=1 AND (UPPER(CODE) LIKE '%A_%%' OR UPPER(COMPANYNAME) LIKE '%A_%%')"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(party_search_sql("AR_CUSTOMER", c.params),
              kPartySelect + std::string("AR_CUSTOMER WHERE ") + c.where + " ORDER BY CODE")
        << c.params.text;
  }
  // A default SearchParams has empty text and active rows only, so only the STATUS clause is
  // added.
  EXPECT_EQ(party_search_sql("AP_SUPPLIER", SearchParams{}),
            kPartySelect + std::string("AP_SUPPLIER WHERE 1=1 AND STATUS = 'A' ORDER BY CODE"));
}

TEST(SearchSqlTest, ItemStatements) {
  EXPECT_EQ(item_search_sql(SearchParams{}),
            kItemSelect + std::string("1=1 AND ISACTIVE = TRUE ORDER BY CODE"));
  // Uppercasing follows full Unicode rules, so the one character ß becomes the two characters SS
  // in the pattern.
  EXPECT_EQ(item_search_sql(SearchParams{"stra\u00DFe", true, 5}),
            kItemSelect + std::string("1=1 AND (UPPER(CODE) LIKE '%STRASSE%' OR "
                                      "UPPER(DESCRIPTION) LIKE '%STRASSE%') ORDER BY CODE"));
  // For items the inactive filter is ISACTIVE = TRUE, placed after the text clause.
  EXPECT_EQ(item_search_sql(SearchParams{"x'", false, 5}),
            kItemSelect + std::string("1=1 AND (UPPER(CODE) LIKE '%X''%' OR UPPER(DESCRIPTION) "
                                      "LIKE '%X''%') AND ISACTIVE = TRUE ORDER BY CODE"));
}

// The shared tail of every search tool record, appended after each tool's own name and
// description.
const char* const kSearchSchema =
    R"("inputSchema":{"type":"object","properties":{"text":{"type":"string","description":)"
    R"("Case-insensitive text to find in the code or name/description. Empty lists all.",)"
    R"("default":""},"include_inactive":{"type":"boolean","default":false},)"
    R"("max_rows":{"type":"integer","format":"uint","minimum":0,"default":50}},)"
    R"("additionalProperties":false,"$schema":"https://json-schema.org/draft/2020-12/schema"},)"
    R"("annotations":{"readOnlyHint":true,"openWorldHint":false}})";

TEST(SearchToolsTest, ToolRecords) {
  EXPECT_EQ(tool_record_json(search_customers_tool().route.tool).dump(),
            std::string(R"({"name":"search_customers","description":"Find customers by code or )"
                        R"(name (case-insensitive substring). Empty text lists all.",)") +
                kSearchSchema);
  EXPECT_EQ(tool_record_json(search_suppliers_tool().route.tool).dump(),
            std::string(R"({"name":"search_suppliers","description":"Find suppliers by code or )"
                        R"(name (case-insensitive substring). Empty text lists all.",)") +
                kSearchSchema);
  EXPECT_EQ(tool_record_json(search_items_tool().route.tool).dump(),
            std::string(R"({"name":"search_items","description":"Find stock items by code or )"
                        R"(description, with balance quantity.",)") +
                kSearchSchema);
  // One schema object serves the three tools.
  EXPECT_EQ(search_customers_tool().route.tool.input_schema,
            search_items_tool().route.tool.input_schema);
}

TEST(SearchParamsTest, Defaults) {
  {
    // An empty object reads to the defaults: empty text, include_inactive false, max_rows 50.
    const Result<SearchParams> read = params::read<SearchParams>(Json::object());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->text, "");
    EXPECT_FALSE(read->include_inactive);
    EXPECT_EQ(read->max_rows, 50u);
  }
  // Text is kept as given, blanks included, and max_rows accepts the largest u64 value.
  const Result<SearchParams> read = params::read<SearchParams>(
      Json::parse(R"({"text":" a ","include_inactive":true,"max_rows":18446744073709551615})"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->text, " a ");
  EXPECT_TRUE(read->include_inactive);
  EXPECT_EQ(read->max_rows, 18446744073709551615u);
}

// Floats are rejected even when whole, as with 2.0, and 1e3 is echoed as 1000.0. The first bad
// value in key order decides the message. An unknown key is reported only when every known key
// read cleanly, so "limit" together with a bad max_rows reports max_rows.
TEST(SearchParamsTest, ReaderMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"max_rows":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"max_rows":2.5})", "invalid type: floating point `2.5`, expected u64"},
      {R"({"max_rows":2.0})", "invalid type: floating point `2.0`, expected u64"},
      {R"({"max_rows":1e3})", "invalid type: floating point `1000.0`, expected u64"},
      {R"({"max_rows":"10"})", "invalid type: string \"10\", expected u64"},
      {R"({"text":null})", "invalid type: null, expected a string"},
      {R"({"text":5})", "invalid type: integer `5`, expected a string"},
      {R"({"include_inactive":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"include_inactive":null})", "invalid type: null, expected a boolean"},
      // The first wrong entry wins.
      {R"({"max_rows":[],"text":1})", "invalid type: sequence, expected u64"},
      // A key SearchParams does not have, once the others have read.
      {R"({"limit":5})",
       "unknown field `limit`, expected one of `text`, `include_inactive`, `max_rows`"},
      {R"({"limit":5,"max_rows":-1})", "invalid value: integer `-1`, expected u64"},
      {R"(true)", "invalid type: boolean `true`, expected struct SearchParams"},
      {R"("text")", "invalid type: string \"text\", expected struct SearchParams"},
  };
  for (const auto& [arguments, message] : cases) {
    const Result<SearchParams> read = params::read<SearchParams>(Json::parse(arguments));
    ASSERT_FALSE(read.ok()) << arguments;
    EXPECT_EQ(read.error().text(), message) << arguments;
  }
}

// The three searches on the demo company: eight customers (300-S0001 inactive, 300-O0001 with an
// apostrophe, 300-D0001 with Chinese characters in its name), five suppliers, eleven stock items
// (BLEACH-1L inactive).
class SearchTest : public ToolTest {
 protected:
  // Registers the three search routes on a registry that starts empty.
  SearchTest() {
    registry_.add_route(search_customers_tool().route);
    registry_.add_route(search_suppliers_tool().route);
    registry_.add_route(search_items_tool().route);
  }

  Json result(const std::string& name, Json arguments = Json::object()) {
    return value_in(registry_, name, std::move(arguments));
  }
  std::string failure(const std::string& name, Json arguments) {
    return error_text_in(registry_, name, std::move(arguments));
  }
  // Keeps the row order, so comparisons against a Codes list also check the sort by CODE.
  static std::vector<std::string> codes(const Json& found) {
    std::vector<std::string> out;
    for (const Json& row : found["rows"]) out.push_back(row["CODE"].get<std::string>());
    return out;
  }

  ToolRegistry registry_;
};

using Codes = std::vector<std::string>;

TEST_F(SearchTest, NoArgumentsListsActiveCustomersByCode) {
  const Json found = result("search_customers");
  EXPECT_EQ(found["columns"].dump(),
            R"(["CODE","COMPANYNAME","CONTROLACCOUNT","AREA","AGENT","CREDITTERM",)"
            R"("CREDITLIMIT","CURRENCYCODE","OUTSTANDING","STATUS","BRN","TIN"])");
  EXPECT_EQ(codes(found), (Codes{"300-A0001", "300-B0001", "300-C0001", "300-D0001", "300-H0001",
                                 "300-K0001", "300-O0001", "300-P0001", "300-T0001", "300-W0001"}));
  EXPECT_EQ(found["row_count"], 10);
  EXPECT_EQ(found["truncated"], false);
  ASSERT_EQ(found.size(), 4u);  // the query result alone, nothing added
  // Each row object keeps the select-list order, with CODE first.
  EXPECT_EQ(found["rows"][0].begin().key(), "CODE");
  EXPECT_EQ(found["rows"][0]["STATUS"], "A");
}

TEST_F(SearchTest, IncludeInactiveAddsTheClosedCustomer) {
  const Json found = result("search_customers", Json{{"include_inactive", true}});
  EXPECT_EQ(found["row_count"], 11);
  // Sorting by CODE places 300-S0001 at index 8, between 300-P0001 and 300-T0001.
  EXPECT_EQ(found["rows"][8]["CODE"], "300-S0001");
  EXPECT_EQ(found["rows"][8]["STATUS"], "I");
  // "maju" matches only the inactive customer, so without include_inactive it finds nothing.
  EXPECT_EQ(codes(result("search_customers", Json{{"text", "maju"}})), Codes{});
  EXPECT_EQ(codes(result("search_customers", Json{{"text", "maju"}, {"include_inactive", true}})),
            Codes{"300-S0001"});
}

// A quote in the text is matched as a literal, so "' OR 1=1 --" finds nothing. "_" matches every
// active code because _ stands for any one character. "pasar%jaya" allows anything between its two
// halves.
TEST_F(SearchTest, TextMatchesCodeOrNameInAnyCase) {
  const struct {
    std::string text;
    Codes found;
  } cases[] = {
      {"o'b", {"300-O0001"}},  // the apostrophe is searched literally
      {"O'BRIEN'S", {"300-O0001"}},
      {"bistro", {"300-O0001"}},
      {"-c00", {"300-C0001"}},  // a piece of the code
      {"sdn. bhd", {"300-A0001", "300-C0001", "300-D0001", "300-O0001", "300-T0001"}},
      {"\u9F99\u57CE", {"300-D0001"}},                    // Chinese characters in the name
      {"mart", {"300-B0001", "300-D0001", "300-T0001"}},  // Hypermart too
      {"' OR 1=1 --", {}},
      {"zzz", {}},
      {"_",
       {"300-A0001", "300-B0001", "300-C0001", "300-D0001", "300-H0001", "300-K0001", "300-O0001",
        "300-P0001", "300-T0001", "300-W0001"}},  // a wildcard: any code of at least one character
      {"pasar%jaya", {"300-P0001"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codes(result("search_customers", Json{{"text", c.text}})), c.found) << c.text;
  }
}

TEST_F(SearchTest, RowLimit) {
  // Truncation is flagged only when more matching rows exist than max_rows. With exactly ten
  // active customers and max_rows 10, truncated stays false.
  Json found = result("search_customers", Json{{"max_rows", 2}});
  EXPECT_EQ(codes(found), (Codes{"300-A0001", "300-B0001"}));
  EXPECT_EQ(found["truncated"], true);
  found = result("search_customers", Json{{"max_rows", 0}});  // 0 counts as 1
  EXPECT_EQ(codes(found), Codes{"300-A0001"});
  EXPECT_EQ(found["truncated"], true);
  found = result("search_customers", Json{{"max_rows", 10}});
  EXPECT_EQ(found["row_count"], 10);
  EXPECT_EQ(found["truncated"], false);
}

TEST_F(SearchTest, SuppliersReadTheSupplierTable) {
  // Supplier codes start with 400-, so searching "300-" there finds nothing.
  const Json found = result("search_suppliers", Json{{"include_inactive", true}});
  EXPECT_EQ(found["columns"], result("search_customers")["columns"]);
  EXPECT_EQ(codes(found),
            (Codes{"400-E0001", "400-F0001", "400-G0001", "400-K0001", "400-P0001", "400-S0001"}));
  EXPECT_EQ(codes(result("search_suppliers", Json{{"text", "sabun"}})), Codes{"400-K0001"});
  EXPECT_EQ(codes(result("search_suppliers", Json{{"text", "300-"}})), Codes{});
}

TEST_F(SearchTest, Items) {
  Json found = result("search_items");
  EXPECT_EQ(found["columns"].dump(),
            R"(["CODE","DESCRIPTION","STOCKGROUP","ITEMTYPE","STOCKCONTROL","BALSQTY","SUOM",)"
            R"("ISACTIVE"])");
  // Ten active items out of eleven; including inactive ones adds the twelfth row count of 11.
  EXPECT_EQ(found["row_count"], 10);
  for (const Json& row : found["rows"]) EXPECT_EQ(row["ISACTIVE"], true) << row.dump();
  EXPECT_EQ(result("search_items", Json{{"include_inactive", true}})["row_count"], 11);

  found = result("search_items", Json{{"text", "bleach"}});
  EXPECT_EQ(found["rows"], Json::array());
  EXPECT_EQ(found["row_count"], 0);
  EXPECT_EQ(found["truncated"], false);
  // An empty match still reports all eight columns of the select list.
  EXPECT_EQ(found["columns"].size(), 8u);  // the select list even without a match

  found = result("search_items", Json{{"text", "bleach"}, {"include_inactive", true}});
  EXPECT_EQ(codes(found), Codes{"BLEACH-1L"});
  EXPECT_EQ(found["rows"][0]["ISACTIVE"], false);
  // Neither code contains 0ML, so both matches come through DESCRIPTION.
  EXPECT_EQ(codes(result("search_items", Json{{"text", "0ml"}})),
            (Codes{"DISH-900", "SHAMPOO-750"}));
}

// Each tool reports a reader failure with the same prefix and the reader's message, whichever
// route received it.
TEST_F(SearchTest, BadArgumentsNeverReachTheDatabase) {
  const std::string prefix = "failed to deserialize parameters: ";
  EXPECT_EQ(failure("search_customers", Json{{"text", nullptr}}),
            prefix + "invalid type: null, expected a string");
  EXPECT_EQ(failure("search_suppliers", Json{{"max_rows", -1}}),
            prefix + "invalid value: integer `-1`, expected u64");
  EXPECT_EQ(failure("search_items", Json{{"include_inactive", 1}}),
            prefix + "invalid type: integer `1`, expected a boolean");
}

}  // namespace
}  // namespace tallyra::tools_test
