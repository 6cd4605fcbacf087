/*
 * Builds and serves the in-memory record that business objects work on. ensure_layout reads each
 * section's fields from its table's column list and adds the application's own sections and fields
 * according to the type's family; it does this only while record.sections is empty. clear_sections
 * later empties the rows but keeps that layout. Section::get and set look a field up by name and
 * reach into a row, quietly giving null or doing nothing when the field or the row is missing.
 */
#include "sim/app/biz_record.h"

#include "sim/app/names.h"
#include "sim/app/sql_rows.h"

namespace tallyra::sim {
namespace {

// A static null, so that get can hand back a reference even when no value exists.
const Value kNull;

// The columns of a table, from an empty SELECT of it.
Result<std::vector<Column>> table_columns(Database& database, std::string_view table) {
  // WHERE 1 = 0 returns no rows but still describes every column.
  Result<Rows> rows = read_rows(database, "SELECT * FROM " + std::string(table) + " WHERE 1 = 0");
  if (!rows) return std::move(rows).error();
  return std::move(rows->columns);
}

// The knock-off section is the application's own list, not a table.
std::vector<Column> knock_off_fields() {
  return {{"DOCTYPE", ColumnKind::kText, 0},        {"DOCKEY", ColumnKind::kInteger, 0},
          {"DOCNO", ColumnKind::kText, 0},          {"DOCDATE", ColumnKind::kDate, 0},
          {"DUEDATE", ColumnKind::kDate, 0},        {"DOCAMT", ColumnKind::kNumeric, 2},
          {"OUTSTANDING", ColumnKind::kNumeric, 2}, {"KOAMT", ColumnKind::kNumeric, 2},
          {"KNOCKOFF", ColumnKind::kBoolean, 0}};
}

}  // namespace

Section section_of(std::string name, std::vector<Column> fields) {
  Section section;
  section.name = std::move(name);
  section.fields = std::move(fields);
  return section;
}

int Section::field(std::string_view field_name) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The first match wins; a name that matches no field gives -1, which the getters and setters
    // check.
    if (same_name(fields[i].name, field_name)) return static_cast<int>(i);
  }
  return -1;
}

const Value& Section::get(std::string_view field_name) const { return get(position, field_name); }

const Value& Section::get(std::size_t row, std::string_view field_name) const {
  const int index = field(field_name);
  // An unknown field or a row past the end, including any row of an empty section, gives the
  // shared null.
  if (index < 0 || row >= rows.size()) return kNull;
  return rows[row][static_cast<std::size_t>(index)];
}

void Section::set(std::string_view field_name, Value value) {
  set(position, field_name, std::move(value));
}

void Section::set(std::size_t row, std::string_view field_name, Value value) {
  const int index = field(field_name);
  // Writes to a missing field or row are dropped without an error.
  if (index < 0 || row >= rows.size()) return;
  rows[row][static_cast<std::size_t>(index)] = std::move(value);
}

Result<Database*> BizRecord::database() {
  if (!session->logged_in) return ToolError::internal("Not logged in to a company.");
  return session->company->database();
}

Section* BizRecord::section(std::string_view name) {
  for (Section& s : sections) {
    // Section names compare exactly here, unlike the same_name lookup of fields.
    if (s.name == name) return &s;
  }
  return nullptr;
}

Status ensure_layout(BizRecord& record) {
  // The layout is read once; a record that already has sections never queries the tables again.
  if (!record.sections.empty()) return Ok{};
  Result<Database*> reached = record.database();
  if (!reached) return std::move(reached).error();
  Database& database = **reached;
  // Sections are gathered locally and installed only at the end, so a failed query leaves the
  // record without a layout and the next call tries again.
  std::vector<Section> sections;
  auto add = [&](std::string name, std::string_view table) -> Status {
    Result<std::vector<Column>> columns = table_columns(database, table);
    if (!columns) return std::move(columns).error();
    sections.push_back(section_of(std::move(name), std::move(*columns)));
    return Ok{};
  };
  const BizType& type = record.type;
  if (Status added = add(kMainSection, type.table); !added) return added;
  if (type.family == BizFamily::kDocument) {
    // The application's own link to the document's audit trail: internal, never stored.
    sections.back().fields.push_back({"sdsDocLogKey", ColumnKind::kInteger, 0});
    if (!type.detail.empty()) {
      // Appended after sdsDocLogKey so that it is the last field, which nested = 1 marks through
      // is_nested.
      sections.back().fields.push_back({"DocDetail", ColumnKind::kOther, 0});
      sections.back().nested = 1;
    }
  }
  if (!type.detail.empty()) {
    if (Status added = add(kDetailSection, type.detail); !added) return added;
  }
  if (type.knocks_off) sections.push_back(section_of(kKnockOffSection, knock_off_fields()));
  if (type.family == BizFamily::kParty) {
    // A party's branch table is its own table name with BRANCH appended.
    if (Status added = add("cdsBranch", std::string(type.table) + "BRANCH"); !added) return added;
  }
  if (type.family == BizFamily::kItem) {
    if (Status added = add("cdsUOM", "ST_ITEM_UOM"); !added) return added;
  }
  if (type.family == BizFamily::kDocument) {
    // The application's own audit trail; internal, so the tools never show it.
    sections.push_back(section_of("sdsDocLog", {{"NOTE", ColumnKind::kText, 0}}));
  }
  record.sections = std::move(sections);
  return Ok{};
}

void clear_sections(BizRecord& record) {
  record.given.clear();
  for (Section& s : record.sections) {
    s.rows.clear();
    s.position = 0;
    s.editing = false;
  }
}

}  // namespace tallyra::sim
