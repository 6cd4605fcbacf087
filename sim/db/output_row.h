// Reading one fetched row out of the engine's output message buffer.
#pragma once

#include <firebird/Interface.h>

#include <vector>

#include "common/result.h"
#include "sim/db/database.h"

namespace tallyra::sim {

// Where one column sits in the message buffer and how to read it.
struct ColumnLayout {
  unsigned type = 0;  // SQL_TEXT, SQL_LONG ... (without the nullable bit)
  int sub_type = 0;
  int scale = 0;
  unsigned char_set = 0;
  unsigned length = 0;  // bytes of the value (CHAR/VARCHAR: the declared byte length)
  unsigned offset = 0;
  unsigned null_offset = 0;
};

struct OutputLayout {
  std::vector<Column> columns;
  std::vector<ColumnLayout> layouts;
  unsigned message_length = 0;
};

// The columns and layout of a statement's output metadata.
Result<OutputLayout> describe_output(Firebird::IMessageMetadata* metadata);

// Converts one row of `buffer` into `row` (one value per column). BLOBs are read whole through
// the attachment and transaction that fetched the row. The engine's error when a BLOB cannot be
// read.
Status read_output_row(const OutputLayout& layout, const unsigned char* buffer,
                       Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                       std::vector<Value>& row);

}  // namespace tallyra::sim
