// The catalogue of the record types that the record tools read and write, and the lookup of the
// caller's record_type text in it.
#pragma once

#include <array>
#include <string_view>

#include "common/result.h"

namespace tallyra {

// How a record of a type is found: documents by number, the stock item by its code through the
// key lookup, other master data by setting the Code parameter.
enum class RecordKind { kDocument, kItem, kMaster };

struct RecordType {
  std::string_view code;   // BizObjects name; for items and masters also the table's name
  std::string_view label;  // what messages and users call it
  std::string_view area;   // the group list_record_types shows it under
  RecordKind kind = RecordKind::kDocument;
};

// The 49 types in their listing order. Tools hold references into this table, never copies.
extern const std::array<RecordType, 49> RECORD_TYPES;

// The entry whose code equals the text trimmed of Unicode white space and fully upper-cased, or
// the Message "Unknown record type {}. Use list_record_types to see the available types." with
// that trimmed, upper-cased text.
Result<const RecordType*> find_record_type(std::string_view text);

// "document number" for documents, "code" for the others.
std::string_view look_up_by(const RecordType& type);

// The document type letters of a code: what follows its first underscore, up to a second one
// (QT for SL_QT).
std::string_view doc_type_letters(const RecordType& type);

}  // namespace tallyra
