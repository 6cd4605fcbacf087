// Master tables: the company profile, the chart of accounts, parties, items and the small code
// tables they refer to, plus the credential tables and the hidden and look-alike ones.
#include "sim/db/column_types.h"
#include "sim/db/schema.h"

namespace tallyra::sim {
namespace {

using namespace sql_type;

// Concatenates the parts in order; code_table uses it to put CODE and DESCRIPTION first and
// ISACTIVE last.
std::vector<ColumnDef> join(std::vector<std::vector<ColumnDef>> parts) {
  std::vector<ColumnDef> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TableDef profile() {
  return {"SY_PROFILE",
          {{"COMPANYNAME", kName},
           {"REMARK", kDescription},
           {"BRN", kPhone},
           {"BRN2", kPhone},
           {"GSTNO", kPhone},
           {"SALESTAXNO", kPhone},
           {"SERVICETAXNO", kPhone},
           {"TIN", kPhone},
           {"SIC", kShort},
           {"ADDRESS1", kAddress},
           {"ADDRESS2", kAddress},
           {"ADDRESS3", kAddress},
           {"ADDRESS4", kAddress},
           {"POSTCODE", kShort},
           {"CITY", "VARCHAR(50)"},
           {"STATE", "VARCHAR(50)"},
           {"COUNTRY", "VARCHAR(50)"},
           {"PHONE1", kPhone},
           {"EMAIL", kEmail},
           {"URL", kEmail},
           {"BIZNATURE", kName},
           {"MYINVOIS_STARTDATE", kDate}},
          ""};
}

// Keyed by DOCKEY. index_statements special-cases GL_ACC, so CODE gets a unique index and no other
// rule applies.
TableDef accounts() {
  return {"GL_ACC",
          {{"DOCKEY", kKey},
           {"PARENT", kLink},
           {"CODE", kCodeRequired},
           {"DESCRIPTION", kName},
           {"DESCRIPTION2", kName},
           {"ACCTYPE", kDocType},
           {"SPECIALACCTYPE", kDocType},
           {"CASHFLOWTYPE", "SMALLINT DEFAULT 0 NOT NULL"}},
          "DOCKEY"};
}

// The columns shared by customers and suppliers.
std::vector<ColumnDef> party_columns() {
  // AR_CUSTOMER and AP_SUPPLIER share these columns and are both keyed by CODE, so
  // index_statements adds no second CODE index for them. COMPANYNAME is spelled out as
  // VARCHAR(100) NOT NULL rather than kName.
  return {{"CODE", kCodeRequired},
          {"CONTROLACCOUNT", kCode},
          {"COMPANYNAME", "VARCHAR(100) NOT NULL"},
          {"COMPANYNAME2", kName},
          {"AREA", kCode},
          {"AGENT", kCode},
          {"BIZNATURE", kName},
          {"CREDITTERM", kCode},
          {"CREDITLIMIT", kMoney},
          {"OVERDUELIMIT", kMoney},
          {"CURRENCYCODE", kShort},
          {"OUTSTANDING", kMoney},
          {"ALLOWEXCEEDCREDITLIMIT", kFlag},
          {"STATUS", "CHAR(1)"},
          {"BRN", kPhone},
          {"BRN2", kPhone},
          {"GSTNO", kPhone},
          {"SALESTAXNO", kPhone},
          {"SERVICETAXNO", kPhone},
          {"TIN", kPhone},
          {"TAXEXPDATE", kDate},
          {"REMARK", kMemo},
          {"CREATIONDATE", kDate},
          {"LASTMODIFIED", kStamp}};
}

// Branch rows are keyed by DTLKEY and hold the party's CODE, which gets a non-unique index, so one
// code can have many branch rows. With no DOCKEY column there is no DOCKEY index.
std::vector<ColumnDef> branch_columns() {
  return {{"DTLKEY", kKey},
          {"CODE", kCodeRequired},
          {"BRANCHTYPE", "VARCHAR(1)"},
          {"BRANCHNAME", kName},
          {"ADDRESS1", kAddress},
          {"ADDRESS2", kAddress},
          {"ADDRESS3", kAddress},
          {"ADDRESS4", kAddress},
          {"POSTCODE", kShort},
          {"CITY", "VARCHAR(50)"},
          {"STATE", "VARCHAR(50)"},
          {"COUNTRY", "VARCHAR(50)"},
          {"ATTENTION", "VARCHAR(70)"},
          {"PHONE1", kPhone},
          {"PHONE2", kPhone},
          {"MOBILE", kPhone},
          {"FAX1", kPhone},
          {"EMAIL", kEmail}};
}

// A small code table: CODE, DESCRIPTION, the extra columns, ISACTIVE.
TableDef code_table(std::string name, std::vector<ColumnDef> extra) {
  // CODE is the key, so no CODE index is added. TERMS, for instance, becomes CODE, DESCRIPTION,
  // TERMDAYS, ISACTIVE.
  return {std::move(name),
          join({{{"CODE", kCodeRequired}, {"DESCRIPTION", kName}},
                std::move(extra),
                {{"ISACTIVE", kFlagOn}}}),
          "CODE"};
}

// Keyed by DOCKEY like GL_ACC, with a unique CODE index from the same special case; CODE here is
// VARCHAR(30) rather than kCodeRequired.
TableDef items() {
  return {"ST_ITEM",
          {{"DOCKEY", kKey},
           {"CODE", "VARCHAR(30) NOT NULL"},
           {"DESCRIPTION", kDescription},
           {"DESCRIPTION2", kDescription},
           {"STOCKGROUP", kCode},
           {"ITEMTYPE", kShort},
           {"STOCKCONTROL", kFlagOn},
           {"ISACTIVE", kFlagOn},
           {"BALSQTY", kQuantity},
           {"SUOM", kShort},
           {"REFCOST", kPrice},
           {"REFPRICE", kPrice},
           {"TAX", kShort},
           {"PURCHASETAX", kShort},
           {"BARCODE", kPhone},
           {"REMARK", kMemo},
           {"PICTURE", kBinary},
           {"LASTMODIFIED", kStamp}},
          "DOCKEY"};
}

// Rows are keyed by DTLKEY, so a CODE can appear on several rows; it gets a non-unique index. RATE
// defaults to 1 and, unlike the rate columns elsewhere, is spelled out as DOUBLE PRECISION.
TableDef item_units() {
  return {"ST_ITEM_UOM",
          {{"DTLKEY", kKey},
           {"CODE", "VARCHAR(30) NOT NULL"},
           {"UOM", kShort},
           {"RATE", "DOUBLE PRECISION DEFAULT 1 NOT NULL"},
           {"REFCOST", kPrice},
           {"REFPRICE", kPrice},
           {"ISBASE", kFlag}},
          "DTLKEY"};
}

// Tables that hold users, passwords, sessions and licences. No tool may show them.
std::vector<TableDef> credential_tables() {
  // Each has its own key: SY_USER by CODE, the token, session, licence and data tables by their
  // first column, and the rest by DTLKEY. Those with a CODE that is not their key get a non-unique
  // CODE index from index_statements; REGUSER and REGDATA get none.
  return {
      {"SY_USER",
       {{"CODE", kCodeRequired},
        {"NAME", kName},
        {"EMAIL", kEmail},
        {"PASSWORD", kDescription},
        {"ISACTIVE", kFlagOn},
        {"LASTLOGIN", kStamp}},
       "CODE"},
      {"SY_PASSKEY",
       {{"DTLKEY", kKey}, {"CODE", kCodeRequired}, {"PASSKEY", kDescription}, {"CREATED", kStamp}},
       "DTLKEY"},
      {"SY_TOKEN",
       {{"TOKEN", "VARCHAR(100) NOT NULL"}, {"CODE", kCode}, {"EXPIRES", kStamp}},
       "TOKEN"},
      {"SY_SESSION",
       {{"SESSIONID", "VARCHAR(100) NOT NULL"},
        {"CODE", kCode},
        {"HOST", kName},
        {"STARTED", kStamp}},
       "SESSIONID"},
      {"REGUSER",
       {{"USERNAME", "VARCHAR(50) NOT NULL"}, {"LICENCEKEY", kDescription}, {"SEATS", "INTEGER"}},
       "USERNAME"},
      {"REGDATA", {{"NAME", "VARCHAR(50) NOT NULL"}, {"DATA", kDescription}}, "NAME"},
      {"USERS_RIGHT",
       {{"DTLKEY", kKey}, {"CODE", kCode}, {"RIGHTNAME", kName}, {"ALLOWED", kFlag}},
       "DTLKEY"},
      {"SY_USER_RIGHT",
       {{"DTLKEY", kKey}, {"CODE", kCode}, {"RIGHTNAME", kName}, {"ALLOWED", kFlag}},
       "DTLKEY"},
  };
}

}  // namespace

// schema_statements emits these before the document tables, in this order: profile, accounts,
// parties with their branches, code tables, items, numbering and the two look-alikes, then the
// credential tables.
std::vector<TableDef> master_tables() {
  // None of SY_DOCNO, SY_USERS and T_01_IMPORT gets a secondary index: each is keyed by its first
  // column and has no other column that index_statements looks for.
  std::vector<TableDef> tables = {
      profile(),
      accounts(),
      {"AR_CUSTOMER", party_columns(), "CODE"},
      {"AR_CUSTOMERBRANCH", branch_columns(), "DTLKEY"},
      {"AP_SUPPLIER", party_columns(), "CODE"},
      {"AP_SUPPLIERBRANCH", branch_columns(), "DTLKEY"},
      code_table("AGENT", {}),
      code_table("AREA", {}),
      code_table("TERMS", {{"TERMDAYS", "INTEGER DEFAULT 0 NOT NULL"}}),
      code_table("PROJECT", {}),
      code_table("CURRENCY", {{"SYMBOL", kShort}, {"BUYINGRATE", kRate}, {"SELLINGRATE", kRate}}),
      code_table("PMMETHOD", {{"JOURNAL", kCode}, {"CURRENCYCODE", kShort}}),
      code_table("TAX", {{"TAXTYPE", kShort},
                         {"TAXRATE", "NUMERIC(18,2) DEFAULT 0 NOT NULL"},
                         {"ACCOUNT", kCode}}),
      code_table("JOURNAL", {}),
      code_table("ST_GROUP", {}),
      code_table("ST_LOCATION", {}),
      items(),
      item_units(),
      // The next document number of each document type: PREFIX and NEXTNUMBER zero-padded to
      // DIGITS, as in IV-00012.
      {"SY_DOCNO",
       {{"DOCTYPE", "VARCHAR(10) NOT NULL"},
        {"PREFIX", kShort},
        {"NEXTNUMBER", "INTEGER DEFAULT 1 NOT NULL"},
        {"DIGITS", "SMALLINT DEFAULT 5 NOT NULL"}},
       "DOCTYPE"},
      // A look-alike of SY_USER that holds no credentials: display names for printed forms.
      {"SY_USERS",
       {{"CODE", kCodeRequired}, {"DISPLAYNAME", kName}, {"DEPARTMENT", kName}},
       "CODE"},
      // Scratch table of the import wizard; T_01_ tables are the application's temporary ones.
      {"T_01_IMPORT",
       {{"ID", kKey}, {"SOURCE", kName}, {"PAYLOAD", kMemo}, {"IMPORTED", kStamp}},
       "ID"},
  };
  // The credential tables go last, after the look-alike SY_USERS.
  for (TableDef& table : credential_tables()) tables.push_back(std::move(table));
  return tables;
}

}  // namespace tallyra::sim
