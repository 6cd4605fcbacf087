// Document tables (a header table per document type, most with a detail table named
// <type>DTL), the knock-off tables of receivables and payables, and the general ledger.
#include <array>
#include <string_view>

#include "sim/db/column_types.h"
#include "sim/db/schema.h"

namespace tallyra::sim {
namespace {

using namespace sql_type;

// Appends in order, so the sequence of add calls fixes the column order of the CREATE TABLE.
void add(std::vector<ColumnDef>& columns, std::vector<ColumnDef> more) {
  columns.insert(columns.end(), more.begin(), more.end());
}

// The leading columns of every trading, ledger, payment and journal header; stock headers build a
// shorter start of their own without DOCNOEX and TAXDATE. Because each of these headers has DOCNO
// and DOCDATE, index_statements gives it a unique DOCNO index and a DOCDATE index.
std::vector<ColumnDef> header_start() {
  return {{"DOCKEY", kKey},    {"DOCNO", "VARCHAR(30) NOT NULL"},
          {"DOCNOEX", kDocNo}, {"DOCDATE", kDateRequired},
          {"POSTDATE", kDate}, {"TAXDATE", kDate}};
}

// Shared by every header except the stock ones, which carry DOCAMT alone.
std::vector<ColumnDef> currency_and_amount() {
  return {{"CURRENCYCODE", kShort},
          {"CURRENCYRATE", kRate},
          {"DOCAMT", kMoney},
          {"LOCALDOCAMT", kMoney}};
}

// Sales and purchase documents: the party with its address, lines with items.
TableDef trading_header(const std::string& name, bool cash) {
  // Columns run: the common start, the party with its address, the payment columns of cash
  // documents, currency and amount, then the flags.
  std::vector<ColumnDef> columns = header_start();
  add(columns, {{"CODE", kCodeRequired},
                {"COMPANYNAME", kName},
                {"ADDRESS1", kAddress},
                {"ADDRESS2", kAddress},
                {"ADDRESS3", kAddress},
                {"ADDRESS4", kAddress},
                {"POSTCODE", kShort},
                {"CITY", "VARCHAR(50)"},
                {"STATE", "VARCHAR(50)"},
                {"COUNTRY", "VARCHAR(50)"},
                {"PHONE1", kPhone},
                {"ATTENTION", "VARCHAR(70)"},
                {"AGENT", kCode},
                {"AREA", kCode},
                {"TERMS", kCode},
                {"DESCRIPTION", kDescription},
                {"DOCREF1", kDocNo},
                {"DOCREF2", kDocNo},
                {"PROJECT", kCode}});
  // document_tables sets `cash` only for SL_CS and PH_CP.
  if (cash) add(columns, {{"PAYMENTMETHOD", kCode}, {"CHEQUENUMBER", kDocNo}});
  add(columns, currency_and_amount());
  add(columns,
      {{"CANCELLED", kFlag}, {"TRANSFERABLE", kFlagOn}, {"NOTE", kMemo}, {"LASTMODIFIED", kStamp}});
  // Keyed by DOCKEY; since CODE is a column and not the key, index_statements also gives it a
  // non-unique CODE index.
  return {name, std::move(columns), "DOCKEY"};
}

TableDef trading_detail(const std::string& name) {
  return {name + "DTL",
          {{"DTLKEY", kKey},
           {"DOCKEY", kKey},
           {"SEQ", kSequence},
           {"ITEMCODE", "VARCHAR(30)"},
           {"DESCRIPTION", kDescription},
           {"DESCRIPTION2", kDescription},
           {"ACCOUNT", kCode},
           {"PROJECT", kCode},
           {"LOCATION", kCode},
           {"UOM", kShort},
           {"RATE", kRate},
           {"QTY", kQuantity},
           {"SQTY", kQuantity},
           {"SUOMQTY", kQuantity},
           {"UNITPRICE", kPrice},
           {"UNITCOST", kPrice},
           {"DISC", kCode},
           {"DISCAMT", kMoney},
           {"TAX", kShort},
           {"TAXRATE", kShort},
           {"TAXAMT", kMoney},
           {"LOCALTAXAMT", kMoney},
           {"TAXABLEAMT", kMoney},
           {"EXEMPTED_TAXAMT", kMoney},
           {"AMOUNT", kMoney},
           {"LOCALAMOUNT", kMoney},
           {"FROMDOCTYPE", kDocType},
           {"FROMDOCKEY", kLink},
           {"FROMDTLKEY", kLink},
           {"TRANSFERABLE", kFlagOn}},
          "DTLKEY"};
}

// Invoices, debit notes and credit notes of receivables and payables. `owed` documents are paid
// off (PAYMENTAMT, DUEDATE); credit notes are applied against them instead (UNAPPLIEDAMT).
TableDef ledger_header(const std::string& name, bool customer, bool owed) {
  // Unlike trading headers, these carry no address, NOTE, LASTMODIFIED or TRANSFERABLE, but they
  // add JOURNAL.
  std::vector<ColumnDef> columns = header_start();
  add(columns, {{"CODE", kCodeRequired}});
  // Only owed documents have DUEDATE: AR_IV, AR_DN, AP_PI and AP_SD.
  if (owed) add(columns, {{"DUEDATE", kDate}});
  add(columns, {{"TERMS", kCode}, {"DESCRIPTION", kDescription}, {"DOCREF1", kDocNo}});
  // AGENT and AREA appear on the customer side only.
  if (customer) add(columns, {{"AGENT", kCode}, {"AREA", kCode}});
  add(columns, {{"JOURNAL", kCode}, {"PROJECT", kCode}});
  add(columns, currency_and_amount());
  // Exactly one of the two columns is added: AR_IV gets PAYMENTAMT, AR_CN gets UNAPPLIEDAMT.
  add(columns, {{owed ? "PAYMENTAMT" : "UNAPPLIEDAMT", kMoney}, {"CANCELLED", kFlag}});
  return {name, std::move(columns), "DOCKEY"};
}

// Lines post to an ACCOUNT with an amount and tax, with no item, quantity or price columns.
TableDef ledger_detail(const std::string& name) {
  return {name + "DTL",
          {{"DTLKEY", kKey},
           {"DOCKEY", kKey},
           {"SEQ", kSequence},
           {"ACCOUNT", kCode},
           {"DESCRIPTION", kDescription},
           {"PROJECT", kCode},
           {"TAX", kShort},
           {"TAXRATE", kShort},
           {"TAXAMT", kMoney},
           {"LOCALTAXAMT", kMoney},
           {"TAXABLEAMT", kMoney},
           {"AMOUNT", kMoney},
           {"LOCALAMOUNT", kMoney}},
          "DTLKEY"};
}

// Payments, refunds, deposits and contras: no lines; payments and contras knock off documents.
TableDef payment_header(const std::string& name, bool with_method) {
  // These headers have no detail table; document_tables pushes them alone.
  std::vector<ColumnDef> columns = header_start();
  add(columns, {{"CODE", kCodeRequired}, {"DESCRIPTION", kDescription}});
  // Only the contras AR_CT and AP_ST are built without a method, so they lack PAYMENTMETHOD,
  // CHEQUENUMBER and BANKCHARGE.
  if (with_method) {
    add(columns, {{"PAYMENTMETHOD", kCode}, {"CHEQUENUMBER", kDocNo}, {"BANKCHARGE", kMoney}});
  }
  add(columns, {{"JOURNAL", kCode}, {"PROJECT", kCode}});
  add(columns, currency_and_amount());
  // Every payment-type header, contras included, has UNAPPLIEDAMT.
  add(columns, {{"UNAPPLIEDAMT", kMoney}, {"CANCELLED", kFlag}});
  return {name, std::move(columns), "DOCKEY"};
}

TableDef knock_off(const std::string& name) {
  return {name,
          {{"KOKEY", kKey},
           {"FROMDOCTYPE", "VARCHAR(2) NOT NULL"},
           {"FROMDOCKEY", kKey},
           {"TODOCTYPE", "VARCHAR(2) NOT NULL"},
           {"TODOCKEY", kKey},
           {"KODATE", kDate},
           {"KOAMT", kMoney},
           {"LOCALKOAMT", kMoney}},
          "KOKEY"};
}

// Journal entries (DR/CR lines) and the cash documents of the ledger (one amount per line).
TableDef general_header(const std::string& name, bool cash) {
  // General headers have no CODE column, so index_statements makes no CODE index on them; their
  // detail tables have one.
  std::vector<ColumnDef> columns = header_start();
  // True for GL_PV, GL_OR and GL_CB; GL_JE has no party name or payment method.
  if (cash) {
    add(columns, {{"COMPANYNAME", kName}, {"PAYMENTMETHOD", kCode}, {"CHEQUENUMBER", kDocNo}});
  }
  add(columns, {{"DESCRIPTION", kDescription}, {"JOURNAL", kCode}, {"PROJECT", kCode}});
  add(columns, currency_and_amount());
  add(columns, {{"CANCELLED", kFlag}});
  return {name, std::move(columns), "DOCKEY"};
}

// Each journal line has its own DR and CR and their local values, unlike cash lines, which hold
// one AMOUNT.
TableDef journal_detail(const std::string& name) {
  return {name + "DTL",
          {{"DTLKEY", kKey},
           {"DOCKEY", kKey},
           {"SEQ", kSequence},
           {"CODE", kCode},
           {"DESCRIPTION", kDescription},
           {"PROJECT", kCode},
           {"TAX", kShort},
           {"DR", kMoney},
           {"CR", kMoney},
           {"LOCALDR", kMoney},
           {"LOCALCR", kMoney}},
          "DTLKEY"};
}

TableDef cash_detail(const std::string& name) {
  return {name + "DTL",
          {{"DTLKEY", kKey},
           {"DOCKEY", kKey},
           {"SEQ", kSequence},
           {"CODE", kCode},
           {"DESCRIPTION", kDescription},
           {"PROJECT", kCode},
           {"TAX", kShort},
           {"TAXAMT", kMoney},
           {"AMOUNT", kMoney},
           {"LOCALAMOUNT", kMoney}},
          "DTLKEY"};
}

// Stock documents post nothing to the ledger. A transfer has neither POSTDATE nor CANCELLED.
TableDef stock_header(const std::string& name) {
  // The transfer is recognised by its table name alone; any other name is treated as a plain stock
  // document.
  const bool transfer = name == "ST_XF";
  std::vector<ColumnDef> columns = {
      {"DOCKEY", kKey}, {"DOCNO", "VARCHAR(30) NOT NULL"}, {"DOCDATE", kDateRequired}};
  if (!transfer) add(columns, {{"POSTDATE", kDate}});
  add(columns, {{"DESCRIPTION", kDescription}, {"DOCREF1", kDocNo}, {"PROJECT", kCode}});
  // A transfer names both locations on the header.
  if (transfer) add(columns, {{"FROMLOCATION", kCode}, {"TOLOCATION", kCode}});
  // Only ST_AS and ST_DS carry an item, quantity and location on the header as well as in their
  // lines.
  if (name == "ST_AS" || name == "ST_DS") {
    add(columns, {{"ITEMCODE", "VARCHAR(30)"}, {"QTY", kQuantity}, {"LOCATION", kCode}});
  }
  // Stock headers have no currency columns, only DOCAMT.
  add(columns, {{"DOCAMT", kMoney}});
  if (!transfer) add(columns, {{"CANCELLED", kFlag}});
  return {name, std::move(columns), "DOCKEY"};
}

// Stock lines carry a cost but no price, tax or account.
TableDef stock_detail(const std::string& name) {
  return {name + "DTL",
          {{"DTLKEY", kKey},
           {"DOCKEY", kKey},
           {"SEQ", kSequence},
           {"ITEMCODE", "VARCHAR(30)"},
           {"DESCRIPTION", kDescription},
           {"LOCATION", kCode},
           {"UOM", kShort},
           {"RATE", kRate},
           {"QTY", kQuantity},
           {"SQTY", kQuantity},
           {"UNITCOST", kPrice},
           {"AMOUNT", kMoney}},
          "DTLKEY"};
}

// One row per ledger line, keyed by DOCKEY, so each line needs its own key value. index_statements
// gives it only the CODE with POSTDATE, POSTDATE and FROMDOCKEY indexes, and it skips the generic
// rules.
TableDef ledger_lines() {
  return {"GL_TRANS",
          {{"DOCKEY", kKey},
           {"CODE", kCodeRequired},
           {"POSTDATE", kDateRequired},
           {"TAXDATE", kDate},
           {"REF1", kDocNo},
           {"REF2", kDocNo},
           {"FROMDOCTYPE", kDocType},
           {"FROMDOCKEY", kLink},
           {"JOURNAL", kCode},
           {"DESCRIPTION", kDescription},
           {"PROJECT", kCode},
           {"CURRENCYCODE", kShort},
           {"CURRENCYRATE", kRate},
           {"DR", kMoney},
           {"CR", kMoney},
           {"LOCALDR", kMoney},
           {"LOCALCR", kMoney},
           {"CANCELLED", kFlag}},
          "DOCKEY"};
}

// Each array's size must equal its count of codes. A larger size leaves empty views that would
// become tables with empty names, and a smaller one does not compile.
constexpr std::array<std::string_view, 9> kSales = {"SL_QT", "SL_SO", "SL_DO", "SL_IV", "SL_CS",
                                                    "SL_DN", "SL_CN", "SL_CC", "SL_ED"};
constexpr std::array<std::string_view, 8> kPurchases = {"PH_PQ", "PH_PO", "PH_GR", "PH_PI",
                                                        "PH_CP", "PH_SD", "PH_SC", "PH_EG"};
constexpr std::array<std::string_view, 6> kStock = {"ST_AJ", "ST_IS", "ST_RC",
                                                    "ST_XF", "ST_AS", "ST_DS"};

}  // namespace

// Sales, purchases, receivables, payables, journal and cash, stock, then GL_TRANS last. pair keeps
// each detail table right after its header, and this order is the CREATE TABLE order after the
// masters.
std::vector<TableDef> document_tables() {
  std::vector<TableDef> tables;
  auto pair = [&tables](TableDef header, TableDef detail) {
    tables.push_back(std::move(header));
    tables.push_back(std::move(detail));
  };
  for (std::string_view code : kSales) {
    const std::string name(code);
    pair(trading_header(name, name == "SL_CS"), trading_detail(name));
  }
  for (std::string_view code : kPurchases) {
    const std::string name(code);
    pair(trading_header(name, name == "PH_CP"), trading_detail(name));
  }
  // Invoices and debit notes are owed; the credit note follows with UNAPPLIEDAMT instead.
  for (const char* name : {"AR_IV", "AR_DN"})
    pair(ledger_header(name, true, true), ledger_detail(name));
  pair(ledger_header("AR_CN", true, false), ledger_detail("AR_CN"));
  for (const char* name : {"AR_PM", "AR_CF", "AR_DP"}) tables.push_back(payment_header(name, true));
  tables.push_back(payment_header("AR_CT", false));
  // The receivables' knock-off table comes after their documents; AP_KNOCKOFF follows the payables
  // the same way.
  tables.push_back(knock_off("AR_KNOCKOFF"));
  for (const char* name : {"AP_PI", "AP_SD"})
    pair(ledger_header(name, false, true), ledger_detail(name));
  pair(ledger_header("AP_SC", false, false), ledger_detail("AP_SC"));
  for (const char* name : {"AP_SP", "AP_SF", "AP_SI"}) tables.push_back(payment_header(name, true));
  tables.push_back(payment_header("AP_ST", false));
  tables.push_back(knock_off("AP_KNOCKOFF"));
  pair(general_header("GL_JE", false), journal_detail("GL_JE"));
  // The cash documents of the ledger: a header with party name and method, and lines with one
  // amount each.
  for (const char* name : {"GL_PV", "GL_OR", "GL_CB"})
    pair(general_header(name, true), cash_detail(name));
  for (std::string_view code : kStock) {
    const std::string name(code);
    pair(stock_header(name), stock_detail(name));
  }
  tables.push_back(ledger_lines());
  return tables;
}

}  // namespace tallyra::sim
