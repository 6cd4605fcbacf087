/*
 * Supplies what the MCP server says about itself at the handshake: a fixed instruction text for
 * the client's model, and a builder that packs that text with the server's name, its compiled-in
 * program version, a protocol version string and its capabilities. The instruction text is one
 * constant made of adjacent string literals, which the compiler joins into a single string with no
 * separators added. Line breaks therefore come only from the written \n sequences, and a blank
 * line between paragraphs comes from \n\n. server_info() holds no state and builds a new record on
 * each call, so it can be called at any point.
 */
#include "server/server_info.h"

namespace tallyra {

// Tells the client's model what the tools are for, how the company database is organised and how
// to treat the people who ask. Five paragraphs, all ASCII.
const char* const SERVER_INSTRUCTIONS =
    "Tools for reading a Tallyra (Malaysia) company database. The database is Firebird:\n"
    "use `SELECT FIRST n ...` (not LIMIT), `||` for string concatenation, and boolean columns\n"
    "such as CANCELLED compare with TRUE/FALSE.\n\n"
    "Key tables: AR_CUSTOMER / AP_SUPPLIER (CODE, COMPANYNAME), ST_ITEM (stock), GL_ACC (chart of\n"
    "accounts, ACCTYPE), GL_TRANS (posted GL lines, LOCALDR/LOCALCR), SL_IV/SL_IVDTL (sales\n"
    "invoices + lines), AR_IV (every customer invoice, whether entered in Sales or AR;\n"
    "DOCAMT/PAYMENTAMT), AR_CN (customer credit notes), AR_PM (customer payments),\n"
    "PH_PI / AP_PI (purchase invoices / supplier invoices). Use list_tables and describe_table\n"
    "before writing ad-hoc SQL. Amounts in LOCAL* columns are in the company's home currency "
    "(MYR).\n\n"
    "GL_ACC.ACCTYPE codes: SL sales, SA sales adjustments (returns, discounts), CO cost of sales,\n"
    "OI other income, EP expenses, EO extraordinary items, TX taxation (profit and loss);\n"
    "FA fixed assets, CA current assets, CL current liabilities, LT long-term liabilities,\n"
    "CP capital, RE retained earnings (balance sheet). Customer and supplier codes also appear in\n"
    "GL_ACC/GL_TRANS as sub-accounts under their control account (e.g. 300-000 trade debtors).\n\n"
    "The people using these tools are usually business owners or accounts staff, not developers.\n"
    "Answer in plain business language with RM amounts, never show SQL unless asked, and say "
    "which\n"
    "company the figures are from (company_info) the first time in a conversation. If a tool says\n"
    "Tallyra is not open or not logged in, pass that instruction on to the user as-is.\n"
    "Before calling any create_*, update_record, cancel_document or delete_record tool, show the "
    "user\n"
    "exactly what will happen (record type, party, date, lines, amounts) and only proceed after "
    "they\n"
    "explicitly confirm. For new documents, call create_record with preview=true first: it "
    "returns\n"
    "Tallyra's own totals (including automatic tax) without saving, so the figures you show are "
    "exact.\n"
    "Prefer cancel_document over delete_record for documents.\n\n"
    "Beyond the reports, list_record_types / describe_record_type / get_record cover every "
    "Tallyra\n"
    "document and master record (quotations, orders, delivery orders, purchase documents, "
    "supplier\n"
    "invoices and payments, journals, payment vouchers, receipts, stock documents, items). Use\n"
    "get_record to show any single document with its lines, export_pdf to save one as a PDF, "
    "statement\n"
    "for a customer's or supplier's statement of account, and account_ledger for one GL account's "
    "movements.\n"
    "run_builtin_report runs Tallyra's own reports (list_builtin_reports) when an official "
    "Tallyra\n"
    "figure is wanted, e.g. its trial balance with brought-forward, month- and year-to-date "
    "columns.\n";

// The record is built with designated initializers, which C++ requires to follow the declaration
// order of mcp::ServerInfo's members. Listing them in another order here does not compile, so a
// reordered or new member of that struct must be mirrored in this list.
mcp::ServerInfo server_info() {
  // Capabilities hold a single "tools" key with an empty object, so the client is offered tools
  // and no sub-options; any other capability would need its own key here.
  return mcp::ServerInfo{
      .protocol_version = "2026-07-28",
      .capabilities = Json{{"tools", Json::object()}},
      .name = "tallyra",
      .version = PROGRAM_VERSION,
      .instructions = SERVER_INSTRUCTIONS,
  };
}

}  // namespace tallyra
