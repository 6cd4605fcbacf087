/*
 * Two checks on master records. refuse_master_in_use works out from the master's family which
 * table columns can hold its code. It probes them one by one with a FIRST 1 query and stops at the
 * first hit; an account also counts as used when another account names its DOCKEY as PARENT.
 * refuse_currency_change reads the party's stored currency, and when the edit changes it, looks in
 * each document table of that party's side for a document that is not cancelled.
 */
#include "sim/app/master_use.h"

#include <string>
#include <string_view>
#include <vector>

#include "sim/app/biz_checks.h"
#include "sim/app/biz_currency.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"
#include "sim/db/schema.h"

namespace tallyra::sim {
namespace {

// A column of some table that may hold the master's code.
struct Holder {
  std::string table;
  std::string column;
};

// Every column of the company's tables, outside the master's own table, with one of `names`.
std::vector<Holder> columns_named(std::string_view own, std::vector<std::string_view> names) {
  // The master and document tables are both scanned; the master's own table is skipped by name.
  std::vector<Holder> out;
  for (auto tables : {master_tables(), document_tables()}) {
    for (const TableDef& table : tables) {
      if (table.name == own) continue;
      for (const ColumnDef& column : table.columns) {
        for (std::string_view name : names) {
          // A table holding two of the names gives two holders, one per column.
          if (column.name == name) out.push_back({table.name, column.name});
        }
      }
    }
  }
  return out;
}

std::vector<Holder> holders(const BizType& type) {
  const std::string_view code = type.code;
  switch (type.family) {
    case BizFamily::kParty: {
      // A party is held by ledger lines and by the CODE column of every document type on the same
      // party side.
      std::vector<Holder> out = {{"GL_TRANS", "CODE"}};
      for (const BizType& other : biz_types()) {
        if (other.family == BizFamily::kDocument && other.party == type.party) {
          out.push_back({std::string(other.table), "CODE"});
        }
      }
      return out;
    }
    case BizFamily::kItem:
      return columns_named(code, {"ITEMCODE"});
    case BizFamily::kAccount: {
      // An account is held by any ACCOUNT or CONTROLACCOUNT column, plus the CODE column of this
      // fixed list of tables.
      std::vector<Holder> out = columns_named(code, {"ACCOUNT", "CONTROLACCOUNT"});
      for (const char* table : {"GL_TRANS", "AR_CUSTOMER", "AP_SUPPLIER", "PMMETHOD", "GL_JEDTL",
                                "GL_PVDTL", "GL_ORDTL", "GL_CBDTL"}) {
        out.push_back({table, "CODE"});
      }
      return out;
    }
    default:
      // Any other code table is looked up by a column of its own name, except TERMS, which is also
      // held through CREDITTERM.
      if (code == "TERMS") return columns_named(code, {"TERMS", "CREDITTERM"});
      return columns_named(code, {code});  // AGENT, AREA, PROJECT
  }
}

}  // namespace

Status refuse_master_in_use(Database& db, BizRecord& record) {
  const BizType& type = record.type;
  const std::string code = text_of(record.main().get("CODE"));
  bool used = false;
  // Holders are probed in list order, one query each, and the loop stops at the first row found.
  for (const Holder& holder : holders(type)) {
    if (first_row(db, "SELECT FIRST 1 1 AS USED FROM " + holder.table + " WHERE " + holder.column +
                          " = " + sql_text(code))) {
      used = true;
      break;
    }
  }
  if (!used && type.family == BizFamily::kAccount) {
    // The sub-account check runs only when DOCKEY holds an integer; otherwise it is skipped and
    // the record counts as unused.
    const auto* key = std::get_if<std::int64_t>(&record.main().get("DOCKEY"));
    used = key != nullptr &&
           first_row(db, "SELECT FIRST 1 CODE FROM GL_ACC WHERE PARENT = " + std::to_string(*key));
  }
  if (!used) return Ok{};
  return ToolError::input(master_label(type) + " " + code + " is in use and can't be deleted.");
}

Status refuse_currency_change(Database& db, BizRecord& record) {
  const BizType& type = record.type;
  const Section& main = record.main();
  // Only a party in edit mode whose main section has a CURRENCYCODE field is checked; everything
  // else passes.
  if (type.family != BizFamily::kParty || record.mode != RecordMode::kEdit ||
      main.field("CURRENCYCODE") < 0) {
    return Ok{};
  }
  const std::string code = text_of(main.get("CODE"));
  Result<Rows> stored = read_rows(db, "SELECT CURRENCYCODE FROM " + std::string(type.table) +
                                          " WHERE CODE = " + sql_text(code));
  if (!stored) return std::move(stored).error();
  // No stored row, or the same currency after currency_of on both sides, lets the save go ahead.
  if (stored->rows.empty() || currency_of(text_of(stored->rows.front().front())) ==
                                  currency_of(text_of(main.get("CURRENCYCODE")))) {
    return Ok{};
  }
  // One query per document type on the party's side; the first read error is returned as it
  // stands.
  for (const BizType& other : biz_types()) {
    if (other.family != BizFamily::kDocument || other.party != type.party) continue;
    Result<Rows> live = read_rows(db, "SELECT FIRST 1 DOCKEY FROM " + std::string(other.table) +
                                          " WHERE CANCELLED = FALSE AND CODE = " + sql_text(code));
    if (!live) return std::move(live).error();
    if (!live->rows.empty()) {
      return ToolError::input(master_label(type) + " " + code +
                              " has documents that are not cancelled; its currency can't be "
                              "changed.");
    }
  }
  return Ok{};
}

}  // namespace tallyra::sim
