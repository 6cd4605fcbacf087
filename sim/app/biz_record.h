// The record a business object holds: its sections (MainDataSet, cdsDocDetail, cdsKnockOff ...)
// as rows of values, with a cursor and an edit state each, and the object's own state. The COM
// objects over it (business object, datasets, fields) share one BizRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "sim/app/biz_types.h"
#include "sim/app/session.h"
#include "sim/db/database.h"

namespace tallyra::sim {

inline constexpr char kMainSection[] = "MainDataSet";
inline constexpr char kDetailSection[] = "cdsDocDetail";
inline constexpr char kKnockOffSection[] = "cdsKnockOff";

struct Section {
  std::string name;
  std::vector<Column> fields;
  std::vector<std::vector<Value>> rows;
  std::size_t position = 0;
  bool editing = false;  // the current row is being edited or inserted
  // The last `nested` fields hold the rows of a detail section (DataType 29): never stored, and
  // their Value is empty.
  std::size_t nested = 0;

  // The index of a field, names compared without regard to ASCII case; -1 for none.
  int field(std::string_view field_name) const;
  bool is_nested(std::size_t field) const { return field + nested >= fields.size(); }
  bool eof() const { return position >= rows.size(); }
  // The current row's value of a field; null when there is no such field or no current row.
  const Value& get(std::string_view field_name) const;
  const Value& get(std::size_t row, std::string_view field_name) const;
  // Sets a field of the current row (or of `row`), when the section has that field.
  void set(std::string_view field_name, Value value);
  void set(std::size_t row, std::string_view field_name, Value value);
};

// A section without rows.
Section section_of(std::string name, std::vector<Column> fields);

enum class RecordMode {
  kClosed,  // nothing loaded
  kBrowse,  // a stored record loaded, unchanged
  kInsert,  // a new record (New), not saved
  kEdit,    // a stored record being changed (Edit)
};

struct BizRecord {
  BizRecord(const BizType& biz_type, std::shared_ptr<Session> biz_session)
      : type(biz_type), session(std::move(biz_session)) {}

  const BizType& type;
  std::shared_ptr<Session> session;
  std::vector<Section> sections;  // empty until the layout is read
  RecordMode mode = RecordMode::kClosed;
  // The parameters that Open selects by: Code (code tables, parties, accounts) or DocKey.
  Value code_param;
  Value key_param;
  // The main fields the caller put since the record was made, loaded or emptied: what the
  // application derives (a rate, a due date) never overwrites them.
  std::vector<std::string> given;

  // The company database, or why it cannot be reached.
  Result<Database*> database();
  Section* section(std::string_view name);
  Section& main() { return sections.front(); }
  bool changing() const { return mode == RecordMode::kInsert || mode == RecordMode::kEdit; }
};

// Reads the sections' fields from the tables on first use; the error when it cannot.
Status ensure_layout(BizRecord& record);

// Empties every section.
void clear_sections(BizRecord& record);

}  // namespace tallyra::sim
