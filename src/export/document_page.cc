/*
 * Builds one HTML page from an ExportDocument in a single pass of appends. Small helpers turn each
 * section into text and pass every text read from the books through html_escape. The line rows
 * decide the layout: if any row has a DR or CR key, the whole document takes the journal layout.
 * That layout prints debit and credit columns and has no totals table. In the item layout,
 * line_table sums each line's amount and tax, and totals prints those sums, with the header's
 * DOCAMT taking the place of their total when present.
 */
#include "export/document_page.h"

#include <string_view>
#include <vector>

#include "export/page_text.h"

namespace tallyra {
namespace {

// The fixed text around the style sheet and the sheet itself: an A4 page, the letterhead as a
// flex row, teal accents, and the stamp of a cancelled document across the page.
constexpr std::string_view kStyle =
    "</title><style>\n"
    "@page { size: A4; margin: 16mm 14mm; }\n"
    "body { font: 10.5pt/1.45 \"Segoe UI\", Arial, sans-serif; color: #1c1b19; margin: 0; }\n"
    ".head { display: flex; justify-content: space-between; align-items: flex-start; "
    "border-bottom: 2px solid #0f766e; padding-bottom: 10px; }\n"
    ".co { font-size: 15pt; font-weight: 700; } .small { color: #555; font-size: 9pt; }\n"
    "h1 { font-size: 18pt; margin: 0; color: #0f766e; text-transform: uppercase; "
    "letter-spacing: .04em; text-align: right; white-space: nowrap; }\n"
    ".head > div:first-child { max-width: 58%; }\n"
    ".meta { margin-top: 6px; border-collapse: collapse; margin-left: auto; } .meta th { "
    "text-align: left; color: #555; font-weight: 600; padding: 1px 10px 1px 0; }\n"
    ".party { margin: 16px 0 12px; } .party b { font-size: 11pt; }\n"
    "table.lines { width: 100%; border-collapse: collapse; margin-top: 8px; }\n"
    ".lines th { background: #e3f2ef; text-align: left; padding: 6px; font-size: 9pt; } "
    ".lines td { padding: 6px; border-bottom: 1px solid #e4e0d7; vertical-align: top; }\n"
    ".r { text-align: right; } .lines th.r { text-align: right; }\n"
    "table.totals { margin: 12px 0 0 auto; border-collapse: collapse; min-width: 240px; } "
    ".totals th { text-align: left; padding: 4px 12px; color: #555; } .totals td { "
    "text-align: right; padding: 4px 6px; }\n"
    ".totals .grand th, .totals .grand td { border-top: 2px solid #1c1b19; font-weight: 700; "
    "font-size: 12pt; color: #1c1b19; }\n"
    "h3 { margin: 18px 0 4px; font-size: 11pt; } .note { margin-top: 18px; color: #555; }\n"
    ".stamp { position: fixed; top: 40%; left: 18%; font-size: 64pt; color: rgba(200,0,0,.18); "
    "transform: rotate(-20deg); font-weight: 800; }\n"
    ".foot { margin-top: 36px; font-size: 8.5pt; color: #888; text-align: center; }\n"
    "</style></head><body>";

// The escaped non-empty texts of `fields` in `row`, joined by `separator`.
std::string joined(const Json& row, std::initializer_list<std::string_view> fields,
                   std::string_view separator) {
  // Empty values are skipped entirely, so separators never double up: "A", "" and "C" joined by ",
  // " give "A, C".
  std::string out;
  for (std::string_view field : fields) {
    const std::string value = value_text(row, field);
    if (value.empty()) continue;
    if (!out.empty()) out += separator;
    out += html_escape(value);
  }
  return out;
}

std::string registration_line(const Json& profile) {
  std::vector<std::string> parts;
  if (auto brn = value_text(profile, "BRN"); !brn.empty()) {
    parts.push_back("Reg. No. " + html_escape(brn));
  }
  // SERVICETAXNO takes precedence; SALESTAXNO is used only when the service tax number is empty,
  // and the line carries at most one tax number.
  std::string tax = value_text(profile, "SERVICETAXNO");
  if (tax.empty()) tax = value_text(profile, "SALESTAXNO");
  if (!tax.empty()) parts.push_back("SST No. " + html_escape(tax));
  if (auto phone = value_text(profile, "PHONE1"); !phone.empty()) {
    parts.push_back("Tel " + html_escape(phone));
  }
  // Only parts with text are joined. A profile with only a phone gives just "Tel ..." with no
  // separator, and one with none gives an empty string.
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += " &middot; ";
    out += part;
  }
  return out;
}

// The label goes in unescaped because every caller passes a fixed string from this file; only the
// value comes from the books.
std::string fact_row(std::string_view label, const std::string& value) {
  return "<tr><th>" + std::string(label) + "</th><td>" + html_escape(value) + "</td></tr>";
}

std::string facts(const Json& header) {
  // The No. and Date rows are always printed, even when empty; the optional rows below appear only
  // when they have text.
  std::string out = fact_row("No.", value_text(header, "DOCNO"));
  out += fact_row("Date", value_text(header, "DOCDATE"));
  static constexpr std::pair<std::string_view, std::string_view> kOptional[] = {
      {"Terms", "TERMS"},
      {"Your ref.", "DOCREF1"},
      {"Agent", "AGENT"},
      {"Payment by", "PAYMENTMETHOD"},
      {"Cheque / ref.", "CHEQUENUMBER"}};
  // Rows come out in the order of kOptional, whatever the order of the header's keys.
  for (const auto& [label, field] : kOptional) {
    const std::string value = value_text(header, field);
    // "----" is the application's own mark for an empty choice.
    if (!value.empty() && value != "----") out += fact_row(label, value);
  }
  return out;
}

// A single line with a DR or CR key makes the whole document a journal, even if other lines look
// like items; lines that are not objects are ignored.
bool is_journal(const std::vector<Json>& lines) {
  for (const Json& line : lines) {
    if (line.is_object() && (line.contains("DR") || line.contains("CR"))) return true;
  }
  return false;
}

// Gives an empty cell, not a zero amount, when the field is not a number, so a missing price stays
// blank.
std::string money_or_empty(const Json& row, std::string_view field) {
  double value = 0;
  if (number_of(row, field, value)) return format_money(value);
  return {};
}

// The line table's rows, with the item layout's amount and tax sums.
struct LineTable {
  std::string html;
  double subtotal = 0.0;
  double tax = 0.0;
};

LineTable line_table(const std::vector<Json>& lines, bool journal) {
  LineTable table;
  // With no lines there is no table at all, not even its heading, and both sums stay 0.
  if (lines.empty()) return table;
  std::string rows;
  // The numbering starts at 1 and counts every line, so the # column matches each line's place in
  // the document.
  std::size_t number = 0;
  for (const Json& line : lines) {
    ++number;
    std::string code = value_text(line, "ITEMCODE");
    // ITEMCODE is preferred and CODE is the fallback; in the journal layout this column is headed
    // Account.
    if (code.empty()) code = value_text(line, "CODE");
    const std::string cells = "<tr><td>" + std::to_string(number) + "</td><td>" +
                              html_escape(code) + "</td><td>" +
                              joined(line, {"DESCRIPTION", "DESCRIPTION2"}, "<br>") + "</td>";
    if (journal) {
      std::string debit;
      std::string credit;
      double value = 0;
      // Zero amounts are left blank, so a line with DR 150 and CR 0 shows only its debit cell.
      if (number_of(line, "DR", value) && value != 0) debit = format_money(value);
      if (number_of(line, "CR", value) && value != 0) credit = format_money(value);
      rows += cells + "<td class=r>" + debit + "</td><td class=r>" + credit + "</td></tr>";
      // Journal rows skip the sums below, so a journal's subtotal and tax stay 0.
      continue;
    }
    double quantity = 0;
    // The quantity cell is left blank when QTY is not a number.
    const std::string qty = number_of(line, "QTY", quantity) ? format_quantity(quantity) : "";
    std::string price = money_or_empty(line, "UNITPRICE");
    double value = 0;
    // UNITCOST is used only when UNITPRICE is not a number; when neither is a number, the price
    // cell is blank.
    if (!number_of(line, "UNITPRICE", value)) price = money_or_empty(line, "UNITCOST");
    double amount = 0;
    number_of(line, "AMOUNT", amount);
    double tax = 0;
    number_of(line, "TAXAMT", tax);
    // Unlike quantity and price, the amount is always printed and summed. Lines with amounts 100
    // and 50 and taxes 6 and 3 give a subtotal of 150 and a tax of 9.
    table.subtotal += amount;
    table.tax += tax;
    rows += cells + "<td class=r>" + qty + "</td><td>" + html_escape(value_text(line, "UOM")) +
            "</td><td class=r>" + price + "</td><td>" + html_escape(value_text(line, "TAX")) +
            "</td><td class=r>" + format_money(amount) + "</td></tr>";
  }
  // The heading is chosen after the rows: the journal layout has 5 columns and the item layout 8,
  // matching the cells built above.
  if (journal) {
    table.html =
        "<table class=lines><thead><tr><th>#</th><th>Account</th><th>Description</th><th "
        "class=r>Debit</th><th class=r>Credit</th></tr></thead><tbody>" +
        rows + "</tbody></table>";
  } else {
    table.html =
        "<table class=lines><thead><tr><th>#</th><th>Item</th><th>Description</th><th "
        "class=r>Qty</th><th>UOM</th><th class=r>Unit price</th><th>Tax</th><th "
        "class=r>Amount</th></tr></thead><tbody>" +
        rows + "</tbody></table>";
  }
  return table;
}

std::string knock_off_table(const std::vector<Json>& knock_offs) {
  // Nothing is printed, not even the "Applied to" heading, when no rows were knocked off.
  if (knock_offs.empty()) return {};
  std::string rows;
  for (const Json& row : knock_offs) rows += knock_off_row_html(row);
  return "<h3>Applied to</h3><table class=lines><thead><tr><th>Type</th><th>Document</th><th>"
         "Date</th><th class=r>Amount</th></tr></thead><tbody>" +
         rows + "</tbody></table>";
}

std::string totals(const ExportDocument& document, bool journal, const LineTable& lines) {
  // A journal has no totals table; its debits and credits stand alone.
  if (journal) return {};
  std::string currency = value_text(document.header, "CURRENCYCODE");
  // "RM" is used when the header has no currency or has the application's "----" mark for an empty
  // choice.
  currency = currency.empty() || currency == "----" ? "RM" : html_escape(currency);
  double total = lines.subtotal + lines.tax;
  // The total starts as the line sums (150 + 9 = 159). When number_of finds DOCAMT, that value
  // becomes the Total, for example 160, while the Subtotal and Tax rows still show 150 and 9.
  const bool has_amount = number_of(document.header, "DOCAMT", total);
  std::string rows;
  if (!document.lines.empty()) {
    // A sum that is not a number counts as not zero, so it shows.
    if (!(lines.tax == 0)) {
      rows += "<tr><th>Subtotal</th><td>" + currency + " " + format_money(lines.subtotal) +
              "</td></tr><tr><th>Tax</th><td>" + currency + " " + format_money(lines.tax) +
              "</td></tr>";
    }
  } else if (document.knock_offs.empty() && !has_amount) {
    return {};
  }
  rows +=
      "<tr class=grand><th>Total</th><td>" + currency + " " + format_money(total) + "</td></tr>";
  return "<table class=totals>" + rows + "</table>";
}

}  // namespace

std::string knock_off_row_html(const Json& row) {
  double amount = 0;
  // The amount cell is always filled, even when KOAMT is not a number.
  number_of(row, "KOAMT", amount);
  return "<tr><td>" + html_escape(value_text(row, "DOCTYPE")) + "</td><td>" +
         html_escape(value_text(row, "DOCNO")) + "</td><td>" +
         html_escape(value_text(row, "DOCDATE")) + "</td><td class=r>" + format_money(amount) +
         "</td></tr>";
}

std::string build_document_html(const ExportDocument& document) {
  const Json& header = document.header;
  const Json& profile = document.profile;
  const std::string title = html_escape(document.title);
  const bool journal = is_journal(document.lines);
  // The lines are built before the page, so their sums are ready for totals further down.
  const LineTable lines = line_table(document.lines, journal);
  const std::string note = value_text(header, "DESCRIPTION");
  // The stamp is shown only when CANCELLED is a true JSON boolean; a string "true" or the number 1
  // does not count.
  const bool cancelled = header.is_object() && header.contains("CANCELLED") &&
                         header["CANCELLED"].is_boolean() && header["CANCELLED"].get<bool>();

  // The title element is left open here: title and DOCNO go inside it, and kStyle begins with the
  // closing </title>, so kStyle must follow directly.
  std::string page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>";
  page += title;
  page += ' ';
  page += html_escape(value_text(header, "DOCNO"));
  page += kStyle;
  // The stamp comes right after the opening body tag; the .stamp style fixes it across the page
  // wherever it falls.
  if (cancelled) page += "<div class=stamp>CANCELLED</div>";
  page += "\n<div class=\"head\"><div><div class=\"co\">";
  page += html_escape(value_text(profile, "COMPANYNAME"));
  page += "</div><div class=\"small\">";
  // The company's address runs on one line with commas, while the party's address below is broken
  // into lines.
  page += joined(profile, {"ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4"}, ", ");
  page += "</div><div class=\"small\">";
  page += registration_line(profile);
  page += "</div></div>\n<div><h1>";
  page += title;
  page += "</h1><table class=\"meta\">";
  page += facts(header);
  page += "</table></div></div>\n<div class=\"party\"><b>";
  // This is the party's name from the header, not the company name read from the profile above.
  page += html_escape(value_text(header, "COMPANYNAME"));
  page += "</b> <span class=\"small\">";
  page += html_escape(value_text(header, "CODE"));
  page += "</span><div class=\"small\">";
  page += joined(header, {"ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4"}, "<br>");
  page += "</div></div>\n";
  // The sections follow in order: line table, knock-offs, totals. Each of them may be empty.
  page += lines.html;
  page += knock_off_table(document.knock_offs);
  page += totals(document, journal, lines);
  page += '\n';
  // The note is the header's DESCRIPTION and is printed only when it has text.
  if (!note.empty()) page += "<div class=note>" + html_escape(note) + "</div>";
  page +=
      "\n<div class=\"foot\">This is a computer-generated document from Tallyra.</div>\n"
      "</body></html>";
  return page;
}

}  // namespace tallyra
