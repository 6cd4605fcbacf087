/*
 * Turns a statement's output metadata into column descriptions with their buffer offsets, then
 * reads each fetched message buffer through that layout into one value per column. describe_output
 * runs once per statement, and its message_length sizes the caller's buffer. read_output_row runs
 * once per row, reading null indicators, fixed-size values, text and whole BLOBs, the last through
 * the caller's attachment and transaction.
 */
#include "sim/db/output_row.h"

#include <cstdint>
#include <cstring>

#include "sim/db/column_values.h"
#include "sim/db/firebird_status.h"

namespace tallyra::sim {
namespace {

// CHAR values in this character set are raw bytes, so their trailing padding is kept.
constexpr unsigned kOctetsCharSet = 1;

// The most bytes one character takes in a character set: UNICODE_FSS (3) and UTF8 (4) are the
// multi-byte ones the company files use; the rest take one.
unsigned bytes_per_character(unsigned char_set) {
  if (char_set == 3) return 3;
  if (char_set == 4) return 4;
  return 1;
}

// Copies the bytes instead of casting the pointer, so an offset that is not aligned for T can
// still be read.
template <typename T>
T load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Reads 32 KiB at a time while getSegment returns RESULT_OK or RESULT_SEGMENT, the latter for a
// segment larger than the chunk. Any other result ends the loop; a failed status then means an
// error rather than the end of the BLOB.
Result<std::string> read_blob(Firebird::IAttachment* attachment,
                              Firebird::ITransaction* transaction, ISC_QUAD id) {
  FirebirdStatus status;
  Firebird::IBlob* blob = attachment->openBlob(status.get(), transaction, &id, 0, nullptr);
  if (status.failed() || blob == nullptr) return status.error();
  std::string bytes;
  char chunk[32768];
  for (;;) {
    unsigned got = 0;
    const int result = blob->getSegment(status.get(), sizeof chunk, chunk, &got);
    if (result == Firebird::IStatus::RESULT_OK || result == Firebird::IStatus::RESULT_SEGMENT) {
      bytes.append(chunk, got);
      continue;
    }
    break;
  }
  if (status.failed()) {
    ToolError error = status.error();
    blob->release();
    return error;
  }
  // A failed close leaves the blob held, so it is released by hand, and the bytes already read are
  // still returned.
  blob->close(status.get());
  if (status.failed()) blob->release();
  return bytes;
}

}  // namespace

Result<OutputLayout> describe_output(Firebird::IMessageMetadata* metadata) {
  OutputLayout out;
  FirebirdStatus status;
  // Every metadata call shares one status. The first failure stops the loop, and the error is
  // returned instead of a partial layout.
  const unsigned count = metadata->getCount(status.get());
  out.message_length = metadata->getMessageLength(status.get());
  for (unsigned i = 0; i < count && !status.failed(); ++i) {
    ColumnLayout layout;
    // Clearing the low bit folds a nullable type into its base type, so read_output_row needs only
    // one case per type.
    layout.type = metadata->getType(status.get(), i) & ~1u;
    layout.sub_type = metadata->getSubType(status.get(), i);
    layout.scale = metadata->getScale(status.get(), i);
    layout.char_set = metadata->getCharSet(status.get(), i);
    layout.length = metadata->getLength(status.get(), i);
    layout.offset = metadata->getOffset(status.get(), i);
    layout.null_offset = metadata->getNullOffset(status.get(), i);
    Column column;
    column.name = metadata->getAlias(status.get(), i);
    column.kind = column_kind(layout.type, layout.sub_type, layout.scale);
    // The engine reports scale as negative places, so a two-decimal NUMERIC has scale -2, which
    // the column stores as 2.
    column.scale = column.kind == ColumnKind::kNumeric ? -layout.scale : 0;
    if (layout.type == SQL_TEXT || layout.type == SQL_VARYING) {
      // The layout length is in bytes, so it is divided by the widest character: a UTF8 column 40
      // bytes long reports 10 characters.
      column.length = static_cast<int>(layout.length / bytes_per_character(layout.char_set));
    }
    out.columns.push_back(std::move(column));
    out.layouts.push_back(layout);
  }
  if (status.failed()) return status.error();
  return out;
}

Status read_output_row(const OutputLayout& layout, const unsigned char* buffer,
                       Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                       std::vector<Value>& row) {
  // Every slot starts as an empty Value, which is what a NULL column or an unhandled type keeps.
  row.assign(layout.layouts.size(), Value{});
  for (std::size_t i = 0; i < layout.layouts.size(); ++i) {
    const ColumnLayout& c = layout.layouts[i];
    // A nonzero 16-bit indicator marks the column NULL.
    if (load<std::int16_t>(buffer + c.null_offset) != 0) continue;
    const unsigned char* at = buffer + c.offset;
    Value& value = row[i];
    switch (c.type) {
      case SQL_TEXT: {
        std::string text(reinterpret_cast<const char*>(at), c.length);
        // Fixed-length CHAR arrives padded to its full byte length; the padding is trimmed for
        // every character set except OCTETS.
        value = c.char_set == kOctetsCharSet ? std::move(text) : trim_char_padding(std::move(text));
        break;
      }
      case SQL_VARYING: {
        // VARCHAR data starts with a 16-bit byte count, followed by that many bytes.
        const auto size = load<std::uint16_t>(at);
        value = std::string(reinterpret_cast<const char*>(at + 2), size);
        break;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        const std::int64_t number = c.type == SQL_SHORT  ? load<std::int16_t>(at)
                                    : c.type == SQL_LONG ? load<std::int32_t>(at)
                                                         : load<std::int64_t>(at);
        // Scaled integers become text through numeric_text with their negative scale; any other
        // scale keeps the plain integer.
        if (c.scale < 0) {
          value = numeric_text(number, c.scale);
        } else {
          value = number;
        }
        break;
      }
      case SQL_BOOLEAN:
        value = load<FB_BOOLEAN>(at) != 0;
        break;
      case SQL_FLOAT:
        value = static_cast<double>(load<float>(at));
        break;
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        value = load<double>(at);
        break;
      case SQL_TYPE_DATE:
        value = ole_day_from_date(load<ISC_DATE>(at));
        break;
      case SQL_TYPE_TIME:
        value = ole_day_from_time(load<ISC_TIME>(at));
        break;
      case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(at);
        value = ole_day_from_timestamp(stamp.timestamp_date, stamp.timestamp_time);
        break;
      }
      case SQL_BLOB: {
        // The field holds only the BLOB's id. Its contents are read now, and a failed read fails
        // the whole row.
        Result<std::string> bytes = read_blob(attachment, transaction, load<ISC_QUAD>(at));
        if (!bytes) return std::move(bytes).error();
        value = std::move(*bytes);
        break;
      }
      default:
        break;  // kOther: no value the callers could use
    }
  }
  return Ok{};
}

}  // namespace tallyra::sim
