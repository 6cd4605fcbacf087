// Saving and deleting master records: customers, suppliers, items, accounts and code tables.
#include "sim/app/biz_checks.h"
#include "sim/app/biz_currency.h"
#include "sim/app/biz_load.h"
#include "sim/app/biz_lookup.h"
#include "sim/app/biz_save_detail.h"
#include "sim/app/master_use.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {
namespace {

using namespace biz_save_detail;

// True when the query yields at least one row; only the presence of a row is used, never its
// values.
bool exists(Database& db, const std::string& sql) { return first_row(db, sql).has_value(); }

// The section's rows rewritten under the master's code, each with a fresh DTLKEY.
Status rewrite_rows(Database& db, Statements& out, Section* section, const std::string& table,
                    const std::string& code) {
  // A record type without this section has nothing to rewrite, and the save goes on.
  if (section == nullptr) return Ok{};
  // Every stored row under the code is deleted first, so the section's current rows replace them
  // whole; a row removed in the editor disappears this way instead of being updated.
  out.push_back("DELETE FROM " + table + " WHERE CODE = " + sql_text(code));
  for (std::size_t row = 0; row < section->rows.size(); ++row) {
    // Each row takes its own key from the sequence; when a key can't be had, the error returns
    // before the caller runs any statement in `out`.
    auto fresh = next_key(db);
    if (!fresh) return std::move(fresh).error();
    // Stamping the master's code on each row ties it to the DELETE above, so the next save finds
    // and replaces the same rows.
    section->set(row, "CODE", code);
    const std::int64_t key = *fresh;
    write_row(out, table, *section, row, "DTLKEY", std::to_string(key), true);
  }
  return Ok{};
}

// Each filled-in reference field must name an existing row of its table; which fields are checked
// depends on the family, and the first missing one is the refusal.
Status check_references(Database& db, BizRecord& record) {
  Section& main = record.main();
  auto refer = [&](const char* field, const char* table, const char* word) -> Status {
    const std::string value = text_of(main.get(field));
    // An empty value, or a field the main section doesn't have, passes unchecked; for example, an
    // empty AGENT is accepted.
    if (value.empty() || main.field(field) < 0) return Ok{};
    if (exists(db, "SELECT CODE FROM " + std::string(table) + " WHERE CODE = " + sql_text(value))) {
      return Ok{};
    }
    return ToolError::input(std::string(word) + " " + value + " not found.");
  };
  if (record.type.family == BizFamily::kParty) {
    if (Status checked = refer("CREDITTERM", "TERMS", "Credit terms"); !checked) return checked;
    if (Status checked = refer("AGENT", "AGENT", "Sales agent"); !checked) return checked;
    if (Status checked = refer("AREA", "AREA", "Area"); !checked) return checked;
    if (Status checked = refer("CONTROLACCOUNT", "GL_ACC", "Account"); !checked) return checked;
    // The currency is checked only when the section has a CURRENCYCODE field; an empty code then
    // goes to check_currency_known as it is.
    if (main.field("CURRENCYCODE") >= 0) {
      if (Status known = check_currency_known(db, text_of(main.get("CURRENCYCODE"))); !known) {
        return known;
      }
    }
  }
  if (record.type.family == BizFamily::kItem) {
    if (Status checked = refer("TAX", "TAX", "Tax code"); !checked) return checked;
  }
  if (record.type.family == BizFamily::kAccount) {
    // PARENT is compared with GL_ACC's DOCKEY, not its code, and only when it holds an integer; a
    // parent without a number passes.
    const auto* parent = std::get_if<std::int64_t>(&main.get("PARENT"));
    if (parent &&
        !exists(db, "SELECT CODE FROM GL_ACC WHERE DOCKEY = " + std::to_string(*parent))) {
      return ToolError::input("Parent account not found.");
    }
    if (text_of(main.get("ACCTYPE")).empty())
      return ToolError::input("Account type can't be empty.");
  }
  return Ok{};
}

}  // namespace

// Checks come first, then all statements are gathered in `out` and run by one db.execute call,
// then the record is reloaded; a refusal or a failed key request before that call writes nothing.
Status save_master(BizRecord& record, Database& db) {
  const BizType& type = record.type;
  const std::string table(type.table);
  for (Section& s : record.sections) s.editing = false;
  Section& main = record.main();
  const bool is_new = record.mode == RecordMode::kInsert;
  const std::string code = text_of(main.get("CODE"));
  if (code.empty()) return ToolError::input(master_code_word(type) + " can't be empty.");
  if (Status checked = check_code_text(master_code_word(type), code); !checked) return checked;
  if (type.family == BizFamily::kParty && text_of(main.get("COMPANYNAME")).empty()) {
    return ToolError::input("Company name can't be empty.");
  }
  // Items and accounts are written under their DOCKEY, parties and code tables under their CODE.
  const bool by_dockey = type.family == BizFamily::kItem || type.family == BizFamily::kAccount;
  std::int64_t key = 0;
  if (is_new) {
    if (exists(db, "SELECT CODE FROM " + table + " WHERE CODE = " + sql_text(code))) {
      return ToolError::input(master_label(type) + " " + code + " already exists.");
    }
  } else {
    // For parties and code tables, the code the record was loaded with (code_param) is compared;
    // an empty stored code skips the comparison.
    const std::string stored = by_dockey ? std::string() : text_of(record.code_param);
    if (by_dockey) {
      const auto* dockey = std::get_if<std::int64_t>(&main.get("DOCKEY"));
      if (dockey == nullptr) return ToolError::input("The record has no key.");
      key = *dockey;
      auto row =
          first_row(db, "SELECT CODE FROM " + table + " WHERE DOCKEY = " + std::to_string(key));
      if (!row) return ToolError::input("The record was deleted by another user.");
      if (text_of((*row)[0].second) != code) {
        return ToolError::input("The code of a saved record can't be changed.");
      }
    } else if (!stored.empty() && stored != code) {
      return ToolError::input("The code of a saved record can't be changed.");
    }
  }
  if (Status checked = check_references(db, record); !checked) return checked;
  if (Status kept = refuse_currency_change(db, record); !kept) return kept;
  if (type.family == BizFamily::kParty) main.set("OUTSTANDING", Value{});  // kept by the books
  if (type.family == BizFamily::kItem) main.set("BALSQTY", Value{});

  Statements out;
  if (by_dockey) {
    if (is_new) {
      auto fresh = next_key(db);
      if (!fresh) return std::move(fresh).error();
      key = *fresh;
    }
    // A new item or account is inserted under a fresh DOCKEY; a saved one is updated under the key
    // read above.
    write_row(out, table, main, main.position, "DOCKEY", std::to_string(key), is_new);
  } else {
    write_row(out, table, main, main.position, "CODE", sql_text(code), is_new);
  }
  if (type.family == BizFamily::kParty) {
    // A party is also an account of its own under the control account.
    const std::string name = text_of(main.get("COMPANYNAME"));
    // The party's own account is inserted once, with PARENT looked up by the control account's
    // code inside the INSERT and ACCTYPE chosen by the party side; later saves only rewrite its
    // description.
    if (!exists(db, "SELECT CODE FROM GL_ACC WHERE CODE = " + sql_text(code))) {
      auto fresh = next_key(db);
      if (!fresh) return std::move(fresh).error();
      const std::string control = text_of(main.get("CONTROLACCOUNT"));
      out.push_back("INSERT INTO GL_ACC (DOCKEY, PARENT, CODE, DESCRIPTION, ACCTYPE) VALUES (" +
                    std::to_string(*fresh) + ", (SELECT DOCKEY FROM GL_ACC WHERE CODE = " +
                    sql_text(control) + "), " + sql_text(code) + ", " + sql_text(name) + ", " +
                    (type.party == PartySide::kCustomer ? "'CA'" : "'CL'") + ")");
    } else {
      out.push_back("UPDATE GL_ACC SET DESCRIPTION = " + sql_text(name) +
                    " WHERE CODE = " + sql_text(code));
    }
    // Branch rows live in the party table's name plus BRANCH, for example AR_CUSTOMERBRANCH.
    if (Status rewritten =
            rewrite_rows(db, out, record.section("cdsBranch"), table + "BRANCH", code);
        !rewritten) {
      return rewritten;
    }
  }
  if (type.family == BizFamily::kItem) {
    Section* units = record.section("cdsUOM");
    // An item saved with no unit rows but with a SUOM gets one base unit row at rate 1, carrying
    // the reference cost and price, so at least that unit is stored.
    if (units != nullptr && units->rows.empty() && !text_of(main.get("SUOM")).empty()) {
      // The new row gets one slot per field of the section.
      units->rows.emplace_back(units->fields.size());
      units->set(0, "UOM", main.get("SUOM"));
      units->set(0, "RATE", 1.0);
      units->set(0, "ISBASE", true);
      units->set(0, "REFCOST", main.get("REFCOST"));
      units->set(0, "REFPRICE", main.get("REFPRICE"));
    }
    if (Status checked = rewrite_rows(db, out, units, "ST_ITEM_UOM", code); !checked)
      return checked;
  }
  if (Status checked = db.execute(out); !checked) return checked;
  // Only items reload by key; accounts, though written by DOCKEY, reload by code like parties and
  // code tables.
  auto loaded =
      load_by_key(record, by_dockey && type.family == BizFamily::kItem ? Value{key} : Value{code});
  if (!loaded) return std::move(loaded).error();
  // The saved code becomes code_param, which the next save of a party or code table compares
  // against.
  record.code_param = code;
  return Ok{};
}

// The in-use check comes first; the dependent rows (branches and the party's own account, or an
// item's units) are deleted before the header row, all in one execute call.
Status delete_master(BizRecord& record, Database& db) {
  const BizType& type = record.type;
  const std::string table(type.table);
  const std::string code = text_of(record.main().get("CODE"));
  if (Status free = refuse_master_in_use(db, record); !free) return free;
  Statements out;
  if (type.family == BizFamily::kParty) {
    out.push_back("DELETE FROM " + table + "BRANCH WHERE CODE = " + sql_text(code));
    out.push_back("DELETE FROM GL_ACC WHERE CODE = " + sql_text(code));
  }
  if (type.family == BizFamily::kItem) {
    out.push_back("DELETE FROM ST_ITEM_UOM WHERE CODE = " + sql_text(code));
  }
  out.push_back("DELETE FROM " + table + " WHERE CODE = " + sql_text(code));
  if (Status checked = db.execute(out); !checked) return checked;
  // Once the rows are gone, the sections are emptied and the record is closed.
  clear_sections(record);
  record.mode = RecordMode::kClosed;
  return Ok{};
}

}  // namespace tallyra::sim
