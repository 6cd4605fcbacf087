/*
 * Loads a stored record into its sections. The main row is found by DOCKEY for documents and
 * items, or by exact CODE otherwise. The detail lines, branch rows and units of measure follow,
 * and for knock-off types the party's open documents. Each load first clears the sections and
 * keeps the record closed until everything is read, then switches it to browse. False means no
 * record matched; an error means a read failed. find_key_by_ref turns a field's text into the key
 * load_by_key takes.
 */
#include "sim/app/biz_load.h"

#include "sim/app/biz_fill.h"
#include "sim/app/put_value.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {
namespace {

// The rows of a SELECT into a section, matching columns to the section's fields by name.
Status read_into(Database& database, Section& section, const std::string& sql) {
  // Columns with no matching field are dropped, and fields with no column stay empty.
  Result<Rows> read = read_rows(database, sql);
  if (!read) return std::move(read).error();
  const Rows& rows = *read;
  for (const auto& row : rows.rows) {
    std::vector<Value> values(section.fields.size());
    for (std::size_t c = 0; c < rows.columns.size(); ++c) {
      const int index = section.field(rows.columns[c].name);
      if (index >= 0) values[static_cast<std::size_t>(index)] = row[c];
    }
    section.rows.push_back(std::move(values));
  }
  return Ok{};
}

// A text column equal to `text` byte for byte: the database alone would also match the text
// with blanks after it.
std::string exactly(std::string_view column, std::string_view text) {
  // OCTET_LENGTH adds the byte count: a stored 'C1  ' is 4 bytes, so a search for C1 (2 bytes)
  // does not match it.
  return std::string(column) + " = " + sql_text(text) + " AND OCTET_LENGTH(" + std::string(column) +
         ") = " + std::to_string(text.size());
}

}  // namespace

bool keyed_by_dockey(const BizType& type) {
  return type.family == BizFamily::kDocument || type.family == BizFamily::kItem;
}

Result<bool> load_record(BizRecord& record) {
  return load_by_key(record, keyed_by_dockey(record.type) ? record.key_param : record.code_param);
}

Result<bool> load_by_key(BizRecord& record, const Value& key) {
  if (Status laid_out = ensure_layout(record); !laid_out) return std::move(laid_out).error();
  // Cleared before anything is read, so a record that is not found, or a failed read, leaves no
  // rows from an earlier load.
  clear_sections(record);
  record.mode = RecordMode::kClosed;
  Result<Database*> reached = record.database();
  if (!reached) return std::move(reached).error();
  Database& database = **reached;
  const BizType& type = record.type;
  const std::string table(type.table);
  std::string where;
  if (keyed_by_dockey(type)) {
    const auto* number = std::get_if<std::int64_t>(&key);
    // A key of the wrong type counts as no record, not as an error.
    if (number == nullptr) return false;
    where = "DOCKEY = " + std::to_string(*number);
  } else {
    const auto* code = std::get_if<std::string>(&key);
    // An empty code names no record.
    if (code == nullptr || code->empty()) return false;
    where = exactly("CODE", *code);
  }
  Section& main = record.main();
  if (Status read = read_into(database, main, "SELECT * FROM " + table + " WHERE " + where);
      !read) {
    return std::move(read).error();
  }
  // No main row: the answer is false and the record stays closed.
  if (main.rows.empty()) return false;
  const std::string code = text_of(main.get("CODE"));
  if (Section* detail = record.section(kDetailSection)) {
    // Lines use the same WHERE as the main row, ordered by SEQ and then DTLKEY to keep their entry
    // order.
    if (Status read = read_into(database, *detail,
                                "SELECT * FROM " + std::string(type.detail) + " WHERE " + where +
                                    " ORDER BY SEQ, DTLKEY");
        !read) {
      return std::move(read).error();
    }
  }
  if (Section* branches = record.section("cdsBranch")) {
    if (Status read = read_into(database, *branches,
                                "SELECT * FROM " + table + "BRANCH WHERE CODE = " + sql_text(code) +
                                    " ORDER BY DTLKEY");
        !read) {
      return std::move(read).error();
    }
  }
  if (Section* units = record.section("cdsUOM")) {
    if (Status read = read_into(
            database, *units,
            "SELECT * FROM ST_ITEM_UOM WHERE CODE = " + sql_text(code) + " ORDER BY DTLKEY");
        !read) {
      return std::move(read).error();
    }
  }
  if (type.knocks_off) {
    const auto* cancelled = std::get_if<bool>(&main.get("CANCELLED"));
    // This document's key marks its own knock-offs; a cancelled document's are listed without
    // being added back to the outstanding amount.
    fill_knock_off(record, code, std::get<std::int64_t>(main.get("DOCKEY")),
                   cancelled != nullptr && *cancelled);
  }
  record.mode = RecordMode::kBrowse;
  return true;
}

Result<Value> find_key_by_ref(BizRecord& record, std::string_view field, std::string_view text) {
  if (Status laid_out = ensure_layout(record); !laid_out) return std::move(laid_out).error();
  Result<Database*> reached = record.database();
  if (!reached) return std::move(reached).error();
  const Section& main = record.main();
  const int index = main.field(field);
  if (index < 0) return ToolError::input("Field '" + std::string(field) + "' not found");
  const std::string column = main.fields[static_cast<std::size_t>(index)].name;
  // An empty text names no record, not even one whose number is blank.
  if (text.empty()) return Value{};
  const char* key = keyed_by_dockey(record.type) ? "DOCKEY" : "CODE";
  // FIRST 1 takes a single row even when several records share the text, and which one is not
  // ordered.
  Result<Rows> read =
      read_rows(**reached, std::string("SELECT FIRST 1 ") + key + " FROM " +
                               std::string(record.type.table) + " WHERE " + exactly(column, text));
  if (!read) return std::move(read).error();
  const Rows& rows = *read;
  // No match gives an empty value rather than an error.
  if (rows.rows.empty()) return Value{};
  return rows.rows.front().front();
}

}  // namespace tallyra::sim
