// The printable page: whole pages byte for byte, escaping, and the texts of money and quantities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>

#include "export/document_page.h"
#include "export/page_text.h"
#include "page_fixtures.h"

namespace tallyra {
namespace {

using export_test::cancelled_invoice;
using export_test::journal;
using export_test::receipt;

// Every page opens with this, followed by the title and DOCNO joined by a space, such as "Invoice
// IV-00012".
constexpr std::string_view kPageStart =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>";
// Closes the fixed head; what follows is the body that the golden pages compare.
constexpr std::string_view kStyleEnd = "</style></head><body>";

// The page with the fixed head (everything up to and including the style sheet) cut off; the
// head is checked once on its own.
std::string body_of(const std::string& page, const std::string& title) {
  // This uses EXPECT rather than ASSERT because the helper returns a value. The checked prefix is
  // the same one the head test asserts.
  EXPECT_EQ(page.substr(0, kPageStart.size() + title.size()), std::string(kPageStart) + title);
  const auto end = page.find(kStyleEnd);
  EXPECT_NE(end, std::string::npos);
  return page.substr(end + kStyleEnd.size());
}

// The stamp line comes first only for a cancelled document; the receipt and journal bodies open
// with the empty line left in its place. Here the quantity 40 prints without decimals and 2.5 as
// 2.50, and the Terms row is absent because TERMS is "----".
constexpr std::string_view kInvoiceBody = R"page(<div class=stamp>CANCELLED</div>
<div class="head"><div><div class="co">Sinar Trading Sdn. Bhd.</div><div class="small">No. 12, Jalan Meru, Klang</div><div class="small">Reg. No. 202001012345 &middot; SST No. B16-0001 &middot; Tel +60 3-3341 2288</div></div>
<div><h1>Invoice</h1><table class="meta"><tr><th>No.</th><td>IV-00012</td></tr><tr><th>Date</th><td>2026-03-04</td></tr><tr><th>Agent</th><td>LIM</td></tr></table></div></div>
<div class="party"><b>Cahaya Mart</b> <span class="small">300-C0001</span><div class="small">No. 22, Jalan Meru<br>Taman Meru</div></div>
<table class=lines><thead><tr><th>#</th><th>Item</th><th>Description</th><th class=r>Qty</th><th>UOM</th><th class=r>Unit price</th><th>Tax</th><th class=r>Amount</th></tr></thead><tbody><tr><td>1</td><td>RICE-5KG</td><td>Rice 5kg<br>Fragrant</td><td class=r>40</td><td>BAG</td><td class=r>22.50</td><td></td><td class=r>900.00</td></tr><tr><td>2</td><td>OIL-2KG</td><td>Cooking oil</td><td class=r>2.50</td><td>BTL</td><td class=r>40.00</td><td>SST10</td><td class=r>100.00</td></tr></tbody></table><table class=totals><tr><th>Subtotal</th><td>RM 1,000.00</td></tr><tr><th>Tax</th><td>RM 10.00</td></tr><tr class=grand><th>Total</th><td>RM 1,060.00</td></tr></table>
<div class=note>Sales</div>
<div class="foot">This is a computer-generated document from Tallyra.</div>
</body></html>)page";

// With no lines, the items table gives way to the Applied to table of knock-offs, and with no tax
// only the Total row is shown. The blank line before the footer is where the note would go, as the
// header has no DESCRIPTION.
constexpr std::string_view kReceiptBody = R"page(
<div class="head"><div><div class="co">Sinar Trading Sdn. Bhd.</div><div class="small">No. 12, Jalan Meru, Klang</div><div class="small">Reg. No. 202001012345 &middot; SST No. B16-0001 &middot; Tel +60 3-3341 2288</div></div>
<div><h1>Official Receipt</h1><table class="meta"><tr><th>No.</th><td>OR-00003</td></tr><tr><th>Date</th><td>2026-03-09</td></tr><tr><th>Payment by</th><td>Cash in hand (310-000)</td></tr><tr><th>Cheque / ref.</th><td>CHQ 118</td></tr></table></div></div>
<div class="party"><b>Bintang Store</b> <span class="small">300-B0001</span><div class="small"></div></div>
<h3>Applied to</h3><table class=lines><thead><tr><th>Type</th><th>Document</th><th>Date</th><th class=r>Amount</th></tr></thead><tbody><tr><td>IV</td><td>IV-00010</td><td>2026-02-01</td><td class=r>1,000.00</td></tr><tr><td>DN</td><td>DN-00002</td><td>2026-02-11</td><td class=r>500.50</td></tr></tbody></table><table class=totals><tr class=grand><th>Total</th><td>RM 1,500.50</td></tr></table>

<div class="foot">This is a computer-generated document from Tallyra.</div>
</body></html>)page";

// The journal layout has Debit and Credit columns and no totals table, and its note is escaped.
constexpr std::string_view kJournalBody = R"page(
<div class="head"><div><div class="co">Sinar Trading Sdn. Bhd.</div><div class="small">No. 12, Jalan Meru, Klang</div><div class="small">Reg. No. 202001012345 &middot; SST No. B16-0001 &middot; Tel +60 3-3341 2288</div></div>
<div><h1>Journal Voucher</h1><table class="meta"><tr><th>No.</th><td>JE-00004</td></tr><tr><th>Date</th><td>2026-03-31</td></tr></table></div></div>
<div class="party"><b></b> <span class="small"></span><div class="small"></div></div>
<table class=lines><thead><tr><th>#</th><th>Account</th><th>Description</th><th class=r>Debit</th><th class=r>Credit</th></tr></thead><tbody><tr><td>1</td><td>900-000</td><td>Rent</td><td class=r>250.00</td><td class=r></td></tr><tr><td>2</td><td>400-000</td><td>Accrued rent</td><td class=r></td><td class=r>250.00</td></tr><tr><td>3</td><td>500-000</td><td>Rounding</td><td class=r>0.00</td><td class=r></td></tr></tbody></table>
<div class=note>Accruals &amp; &lt;adjustments&gt;</div>
<div class="foot">This is a computer-generated document from Tallyra.</div>
</body></html>)page";

TEST(DocumentPage, HeadCarriesTheTitleAndTheWholeStyleSheet) {
  const std::string page = build_document_html(cancelled_invoice());
  const std::string title = "Invoice IV-00012";
  ASSERT_EQ(page.substr(0, kPageStart.size() + title.size()), std::string(kPageStart) + title);
  // The offset just past the title, where the fixed part of the head begins.
  const std::size_t style = kPageStart.size() + title.size();
  const std::size_t end = page.find(kStyleEnd) + kStyleEnd.size();
  // The fixed head, from "</title>" to the start of the body, is 1715 bytes. Any edit to the style
  // sheet changes this count, while the golden bodies, which start after the head, are not
  // affected.
  EXPECT_EQ(end - style, 1715u);
  EXPECT_EQ(page.substr(style, 16), "</title><style>\n");
  EXPECT_NE(page.find("@page { size: A4; margin: 16mm 14mm; }\n"), std::string::npos);
  EXPECT_NE(page.find(".foot { margin-top: 36px; font-size: 8.5pt; color: #888; text-align: "
                      "center; }\n</style>"),
            std::string::npos);
}

// One golden page: the fixture that builds the document, the expected text of its title element,
// and the body after the head.
struct Golden {
  const char* name;
  ExportDocument (*fixture)();
  const char* title;
  std::string_view body;
};

TEST(DocumentPage, GoldenPages) {
  const Golden cases[] = {
      {"invoice", cancelled_invoice, "Invoice IV-00012", kInvoiceBody},
      {"receipt", receipt, "Official Receipt OR-00003", kReceiptBody},
      {"journal", journal, "Journal Voucher JE-00004", kJournalBody},
  };
  for (const Golden& c : cases) {
    // Names the failing case in the output, since the three bodies are long.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(body_of(build_document_html(c.fixture()), c.title), c.body);
  }
}

// Every tag of a page, in order.
std::vector<std::string> tags_of(const std::string& page) {
  std::vector<std::string> tags;
  // Matches every tag, the doctype included; escaped data holds no < and so adds no matches.
  const std::regex tag("<[^>]*>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator();
       ++it) {
    tags.push_back(it->str());
  }
  return tags;
}

// Hostile text in every slot that data reaches, so that any unescaped one shows as an extra tag.
// Empty texts and the "----" mark stay, so that the page keeps the same parts.
void poison(Json& row) {
  for (auto& [key, value] : row.items()) {
    // Only strings change. Empty text and "----" decide whether a part is printed, so keeping them
    // keeps the same parts on both pages.
    if (!value.is_string() || value == "" || value == "----") continue;
    // The prefix holds every character html_escape replaces, plus a single quote, which it leaves
    // as it is.
    value = "<script>&\"x'</script>" + value.get<std::string>();
  }
}

TEST(DocumentPage, HostileTextsPrintAsTextWithTheTemplatesTagsOnly) {
  for (ExportDocument (*fixture)() : {cancelled_invoice, receipt, journal}) {
    ExportDocument plain = fixture();
    ExportDocument hostile = fixture();
    poison(hostile.profile);
    poison(hostile.header);
    for (Json& line : hostile.lines) poison(line);
    for (Json& row : hostile.knock_offs) poison(row);
    hostile.title = "<script>&\"" + hostile.title;
    const std::string page = build_document_html(hostile);
    // Equal tag lists show that no data slot added markup; a slot printed unescaped would add the
    // two script tags.
    EXPECT_EQ(tags_of(page), tags_of(build_document_html(plain)));
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // The escaped prefix must appear, which shows the poisoned values are printed and not dropped.
    EXPECT_NE(page.find("&lt;script&gt;&amp;&quot;x'&lt;/script&gt;"), std::string::npos);
  }
}

TEST(DocumentPage, ItemTableCellsAndTotals) {
  struct Case {
    const char* name;
    const char* lines;
    const char* header;
    const char* expected;  // a piece the page must hold
  };
  // Each case builds a document with no profile and checks one piece. Amounts without tax leave
  // out the Subtotal and Tax rows, and a header DOCAMT sets the total over the line sums, with its
  // CURRENCYCODE in place of RM. A non-numeric QTY or AMOUNT prints blank or 0.00, and UNITCOST is
  // used only when UNITPRICE is missing. A blank ITEMCODE falls back to CODE, any line with CR
  // switches to debit and credit columns, and no rows at all leave no table.
  const Case cases[] = {
      {"no tax: Total only", R"([{"AMOUNT":5,"TAXAMT":0}])", R"({})",
       "<table class=totals><tr class=grand><th>Total</th><td>RM 5.00</td></tr></table>"},
      {"DOCAMT wins over the sums", R"([{"AMOUNT":90,"TAXAMT":6}])",
       R"({"DOCAMT":100,"CURRENCYCODE":"USD"})",
       "<tr><th>Subtotal</th><td>USD 90.00</td></tr><tr><th>Tax</th><td>USD 6.00</td></tr><tr "
       "class=grand><th>Total</th><td>USD 100.00</td></tr>"},
      {"quantity as text, price from cost", R"([{"QTY":"3","UNITCOST":7,"AMOUNT":"x"}])", R"({})",
       "<td class=r></td><td></td><td class=r>7.00</td><td></td><td class=r>0.00</td>"},
      {"a zero price still wins", R"([{"UNITPRICE":0,"UNITCOST":7}])", R"({})",
       "<td class=r>0.00</td><td></td><td class=r>0.00</td></tr>"},
      {"code when the item code is blank", R"([{"ITEMCODE":"  ","CODE":"C-1"}])", R"({})",
       "<tr><td>1</td><td>C-1</td><td></td>"},
      {"one CR makes a journal", R"([{"AMOUNT":5},{"CR":0}])", R"({"DOCAMT":5})",
       "<tr><td>1</td><td></td><td></td><td class=r></td><td class=r></td></tr>"},
      {"no lines, no knock-offs, no amount", R"([])", R"({"DESCRIPTION":"x"})",
       "</div></div>\n\n<div class=note>x</div>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportDocument document;
    document.title = "Invoice";
    document.header = Json::parse(c.header);
    // The lines text parses to an array, copied row by row.
    for (const Json& line : Json::parse(c.lines)) document.lines.push_back(line);
    const std::string page = build_document_html(document);
    EXPECT_NE(page.find(c.expected), std::string::npos) << page;
  }
}

TEST(DocumentPage, FactsAndLetterheadLeaveOutEmptyParts) {
  ExportDocument document;
  document.title = "Quotation";
  // Only ADDRESS2 and PHONE1 are set, so the letterhead has one address line, no registration
  // line, and the phone number escaped.
  document.profile = Json::parse(R"({"ADDRESS2":"Klang","PHONE1":"<1>"})");
  document.header =
      Json::parse(R"({"AGENT":"   ","TERMS":"----","DOCREF1":"PO 7","CANCELLED":"T"})");
  const std::string page = build_document_html(document);
  EXPECT_NE(page.find("<div class=\"small\">Klang</div><div class=\"small\">Tel &lt;1&gt;</div>"),
            std::string::npos);
  // The No. and Date rows stay even when empty, a whitespace AGENT and a "----" TERMS are dropped,
  // and DOCREF1 appears as Your ref.
  EXPECT_NE(page.find("<table class=\"meta\"><tr><th>No.</th><td></td></tr><tr><th>Date</th><td>"
                      "</td></tr><tr><th>Your ref.</th><td>PO 7</td></tr></table>"),
            std::string::npos);
  // CANCELLED is the string "T", not true, so no stamp is printed.
  EXPECT_EQ(page.find("stamp>"), std::string::npos);
}

TEST(PageText, ValueText) {
  // Strings are trimmed of the no-break space and the tab too. Numbers and booleans print as their
  // JSON text, while null, arrays, objects and missing fields give empty text.
  const Json row =
      Json::parse(R"({"s":"\u00a0 a b\t","t":true,"f":1.5,"i":-3,"n":null,"a":[1],"o":{}})");
  const std::pair<const char*, const char*> cases[] = {{"s", "a b"}, {"t", "true"},  {"f", "1.5"},
                                                       {"i", "-3"},  {"n", ""},      {"a", ""},
                                                       {"o", ""},    {"missing", ""}};
  for (const auto& [field, text] : cases) EXPECT_EQ(value_text(row, field), text) << field;
}

TEST(PageText, HtmlEscape) {
  // Every & is escaped, even one that already starts an entity, and the single quote is left as it
  // is.
  EXPECT_EQ(html_escape("&lt; <a href=\"x\">'b'</a> &"),
            "&amp;lt; &lt;a href=&quot;x&quot;&gt;'b'&lt;/a&gt; &amp;");
}

TEST(PageText, MoneyAndQuantity) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x;
    const char* money;
    const char* quantity;
  };
  // Money always has two decimals and thousands commas, while a quantity drops the decimals of
  // whole numbers and uses no commas. Values too large for money, 1e17 or either infinity, print
  // one capped figure with the sign kept, and NaN prints 0.00; quantity gives empty text for the
  // infinities and NaN. -0.0 prints unsigned, while -0.001 keeps its sign.
  const Case cases[] = {
      {0, "0.00", "0"},
      {3, "3.00", "3"},
      {2.5, "2.50", "2.50"},
      {0.125, "0.13", "0.12"},  // money: half away from zero; quantity: exact tie to even
      {0.375, "0.38", "0.38"},
      {2.675, "2.68", "2.67"},  // the double is just below 2.675; money rounds x * 100
      {1.005, "1.00", "1.00"},  // 1.005 * 100 is 100.49999...
      {-0.001, "-0.00", "-0.00"},
      {-0.0, "0.00", "0"},
      {-1234.5, "-1,234.50", "-1234.50"},
      {999, "999.00", "999"},
      {1000, "1,000.00", "1000"},
      {1234567.891, "1,234,567.89", "1234567.89"},
      {1e17, "92,233,720,368,547,758.07", "100000000000000000"},
      {-inf, "-92,233,720,368,547,758.07", ""},
      {inf, "92,233,720,368,547,758.07", ""},
      {nan, "0.00", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_money(c.x), c.money) << c.x;
    EXPECT_EQ(format_quantity(c.x), c.quantity) << c.x;
  }
}

}  // namespace
}  // namespace tallyra
