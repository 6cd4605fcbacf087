/*
 * Binds typed parameter values into Firebird input messages and executes them in one read-write
 * transaction, caching one prepared statement per distinct SQL text. `run` prepares or reuses a
 * statement and checks the parameter count. `bind` then writes each value and its NULL indicator
 * into the statement's reused message buffer, at offsets read from the input metadata, and `run`
 * executes. `insert` only builds SQL for `run`. The first failure is kept in `error_` and turns
 * later calls into no-ops. `commit` frees every statement, then either commits or leaves the
 * transaction for the destructor's rollback.
 */
#include "sim/db/sql_writer.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "sim/db/column_values.h"
#include "sim/db/firebird_status.h"

namespace tallyra::sim {
namespace {

// Where and how one input parameter sits in the message buffer, copied from the input metadata:
// the SQL type with its nullable bit cleared, the scale of exact numerics, the byte length, and
// the offsets of the value and of its 16-bit NULL indicator.
struct Slot {
  unsigned type = 0;
  int scale = 0;
  unsigned length = 0;
  unsigned offset = 0;
  unsigned null_offset = 0;
};

// memcpy lets the value land at any offset the engine chose, aligned or not.
template <typename T>
void store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// `decimal` in steps of 10^scale (scale <= 0), or nullopt when it does not fit exactly.
std::optional<std::int64_t> rescale(Decimal decimal, int scale) {
  // Worked: 12.5 (units 125, 1 place) into scale -2 multiplies once to 1250. 12.34 (1234, 2
  // places) into scale -1 fails because 1234 % 10 is 4, so no digit is silently dropped.
  const int target = -scale;
  std::int64_t units = decimal.units;
  for (int places = decimal.places; places < target; ++places) {
    // Each added place multiplies by 10, and an int64 overflow fails instead of wrapping.
    if (__builtin_mul_overflow(units, 10, &units)) return std::nullopt;
  }
  for (int places = decimal.places; places > target; --places) {
    if (units % 10 != 0) return std::nullopt;
    units /= 10;
  }
  return units;
}

// Refuses counts outside the column's width instead of truncating them, e.g. 40000 for SQL_SHORT,
// whose range ends at 32767. Types other than the three integer ones are refused.
bool store_integer(const Slot& slot, unsigned char* at, std::int64_t value) {
  switch (slot.type) {
    case SQL_SHORT:
      if (value < std::numeric_limits<std::int16_t>::min() ||
          value > std::numeric_limits<std::int16_t>::max()) {
        return false;
      }
      store(at, static_cast<std::int16_t>(value));
      return true;
    case SQL_LONG:
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        return false;
      }
      store(at, static_cast<std::int32_t>(value));
      return true;
    case SQL_INT64:
      store(at, value);
      return true;
    default:
      return false;
  }
}

// A new BLOB holding `bytes`: its id.
Result<ISC_QUAD> write_blob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                            const std::string& bytes) {
  // Streams `bytes` in segments of at most 32768 bytes and stops at the first failed one, so 70000
  // bytes go as 32768, 32768 and 4464. An empty string gives an empty BLOB.
  FirebirdStatus status;
  ISC_QUAD id{};
  Firebird::IBlob* blob = attachment->createBlob(status.get(), transaction, &id, 0, nullptr);
  if (status.failed() || blob == nullptr) return status.error();
  for (std::size_t at = 0; at < bytes.size() && !status.failed(); at += 32768) {
    const std::size_t size = std::min<std::size_t>(32768, bytes.size() - at);
    blob->putSegment(status.get(), static_cast<unsigned>(size), bytes.data() + at);
  }
  // A successful close ends the BLOB interface, so `release` is needed only after a failure.
  if (!status.failed()) blob->close(status.get());
  if (status.failed()) {
    ToolError error = status.error();
    blob->release();
    return error;
  }
  return id;
}

// Writes one parameter into the message: true when written, false when the value's type does not
// suit the slot, an error when the engine cannot store it (a BLOB).
Result<bool> bind(const Slot& slot, const Param& param, unsigned char* buffer,
                  Firebird::IAttachment* attachment, Firebird::ITransaction* transaction) {
  // The indicator is rewritten for every parameter, -1 for monostate (SQL NULL) and 0 otherwise,
  // because the buffer is reused and a stale -1 would null the next value.
  unsigned char* at = buffer + slot.offset;
  store<std::int16_t>(buffer + slot.null_offset,
                      std::holds_alternative<std::monostate>(param) ? -1 : 0);
  if (std::holds_alternative<std::monostate>(param)) return true;
  switch (slot.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
      const auto* text = std::get_if<std::string>(&param);
      // The length is checked in bytes against the declared length, so an overlong string is
      // refused rather than cut.
      if (text == nullptr || text->size() > slot.length) return false;
      // VARCHAR takes a 2-byte length and then the bytes. CHAR is space-padded to the full length,
      // so "ab" in CHAR(4) becomes "ab  ".
      if (slot.type == SQL_VARYING) {
        store(at, static_cast<std::uint16_t>(text->size()));
        std::memcpy(at + 2, text->data(), text->size());
      } else {
        std::memset(at, ' ', slot.length);
        std::memcpy(at, text->data(), text->size());
      }
      return true;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      // Integers and decimals are both rescaled to the column's scale, so 5 bound to scale -2 is
      // stored as 500. Any other alternative leaves `units` empty and is refused.
      std::optional<std::int64_t> units;
      if (const auto* integer = std::get_if<std::int64_t>(&param)) {
        units = rescale(Decimal{*integer, 0}, slot.scale);
      } else if (const auto* decimal = std::get_if<Decimal>(&param)) {
        units = rescale(*decimal, slot.scale);
      }
      return units && store_integer(slot, at, *units);
    }
    case SQL_BOOLEAN: {
      const auto* flag = std::get_if<bool>(&param);
      if (flag == nullptr) return false;
      store<FB_BOOLEAN>(at, *flag ? 1 : 0);
      return true;
    }
    case SQL_DOUBLE:
    case SQL_FLOAT: {
      double number = 0;
      if (const auto* real = std::get_if<double>(&param)) {
        number = *real;
      } else if (const auto* integer = std::get_if<std::int64_t>(&param)) {
        number = static_cast<double>(*integer);
      } else {
        return false;
      }
      // Integers are accepted too, and a FLOAT slot narrows the value to single precision.
      if (slot.type == SQL_FLOAT) {
        store(at, static_cast<float>(number));
      } else {
        store(at, number);
      }
      return true;
    }
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
      const auto* day = std::get_if<Day>(&param);
      if (day == nullptr) return false;
      // The day count since the Unix epoch is converted to the engine's date numbering. A
      // TIMESTAMP gets time 0, which is midnight.
      const ISC_DATE date = engine_day_from_unix_day(day->days);
      if (slot.type == SQL_TYPE_DATE) {
        store(at, date);
      } else {
        ISC_TIMESTAMP stamp{date, 0};
        store(at, stamp);
      }
      return true;
    }
    case SQL_BLOB: {
      const auto* text = std::get_if<std::string>(&param);
      if (text == nullptr) return false;
      // The BLOB is written before the statement runs, and only its id goes into the message. A
      // write failure is returned as an error, not false, so `run` can include the engine's text.
      Result<ISC_QUAD> id = write_blob(attachment, transaction, *text);
      if (!id) return std::move(id).error();
      store(at, *id);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Per SQL text: the owned statement and input metadata, one Slot per parameter in order, and one
// message buffer sized by the metadata and rewritten in place on every `run`.
struct SqlWriter::Prepared {
  Firebird::IStatement* statement = nullptr;
  Firebird::IMessageMetadata* input = nullptr;
  std::vector<Slot> slots;
  std::vector<unsigned char> buffer;
};

Result<std::unique_ptr<SqlWriter>> SqlWriter::begin(std::shared_ptr<Connection> connection) {
  Result<Firebird::ITransaction*> begun = connection->begin(TransactionKind::kReadWrite);
  if (!begun) return std::move(begun).error();
  return std::make_unique<SqlWriter>(std::move(connection), *begun);
}

SqlWriter::SqlWriter(std::shared_ptr<Connection> connection, Firebird::ITransaction* transaction)
    : connection_(std::move(connection)), transaction_(transaction) {}

SqlWriter::~SqlWriter() {
  release_statements();
  if (transaction_ != nullptr) {
    FirebirdStatus status;
    // A successful rollback also releases the interface, so `release` runs only when rollback
    // fails. A committed writer has a null `transaction_`.
    transaction_->rollback(status.get());
    if (status.failed()) transaction_->release();
  }
}

void SqlWriter::release_statements() {
  for (auto& [sql, prepared] : statements_) {
    if (prepared->input != nullptr) prepared->input->release();
    FirebirdStatus status;
    prepared->statement->free(status.get());
    if (status.failed()) prepared->statement->release();
  }
  statements_.clear();
}

SqlWriter::Prepared* SqlWriter::prepare(const std::string& sql) {
  // Identical SQL text, such as repeated inserts with the same columns, reuses the statement and
  // its buffer.
  if (auto found = statements_.find(sql); found != statements_.end()) return found->second.get();
  FirebirdStatus status;
  auto prepared = std::make_unique<Prepared>();
  prepared->statement = connection_->attachment()->prepare(
      status.get(), transaction_, static_cast<unsigned>(sql.size()), sql.data(), 3,
      Firebird::IStatement::PREPARE_PREFETCH_METADATA);
  if (status.failed()) {
    // Nothing is cached when preparing fails, and the message keeps the SQL for context.
    error_ = status.text() + "\n" + sql;
    return nullptr;
  }
  prepared->input = prepared->statement->getInputMetadata(status.get());
  const unsigned count = prepared->input->getCount(status.get());
  prepared->buffer.assign(prepared->input->getMessageLength(status.get()), 0);
  for (unsigned i = 0; i < count; ++i) {
    Slot slot;
    // The low bit marks a nullable column, and clearing it lets the nullable and non-nullable
    // codes of a type share one case in `bind`.
    slot.type = prepared->input->getType(status.get(), i) & ~1u;
    slot.scale = prepared->input->getScale(status.get(), i);
    slot.length = prepared->input->getLength(status.get(), i);
    slot.offset = prepared->input->getOffset(status.get(), i);
    slot.null_offset = prepared->input->getNullOffset(status.get(), i);
    prepared->slots.push_back(slot);
  }
  Prepared* raw = prepared.get();
  // Kept even after a metadata failure, so that the destructor frees the statement.
  statements_.emplace(sql, std::move(prepared));
  if (status.failed()) {
    error_ = status.text() + "\n" + sql;
    return nullptr;
  }
  return raw;
}

void SqlWriter::run(const std::string& sql, const std::vector<Param>& params) {
  if (error_) return;
  Prepared* prepared = prepare(sql);
  if (prepared == nullptr) return;
  // For example, two `?` marks with three params gives "Statement takes 2 parameters, given 3: …".
  if (params.size() != prepared->slots.size()) {
    error_ = "Statement takes " + std::to_string(prepared->slots.size()) + " parameters, given " +
             std::to_string(params.size()) + ": " + sql;
    return;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Result<bool> bound = bind(prepared->slots[i], params[i], prepared->buffer.data(),
                                    connection_->attachment(), transaction_);
    // The first unsuitable parameter stops the run and is reported 1-based.
    if (!bound || !*bound) {
      error_ = "Parameter " + std::to_string(i + 1) + " does not suit its column" +
               (bound ? "" : ": " + bound.error().text()) + "\n" + sql;
      return;
    }
  }
  FirebirdStatus status;
  prepared->statement->execute(status.get(), transaction_, prepared->input, prepared->buffer.data(),
                               nullptr, nullptr);
  if (status.failed()) error_ = status.text() + "\n" + sql;
}

void SqlWriter::insert(std::string_view table,
                       const std::vector<std::pair<std::string_view, Param>>& row) {
  if (error_) return;
  // Only the values become parameters, and names are copied as given. Table T with A and B builds
  // "INSERT INTO T (A, B) VALUES (?, ?)", the same text each time, so the statement is reused.
  std::string sql = "INSERT INTO ";
  sql += table;
  sql += " (";
  std::string marks;
  std::vector<Param> params;
  params.reserve(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) {
      sql += ", ";
      marks += ", ";
    }
    sql += row[i].first;
    marks += "?";
    params.push_back(row[i].second);
  }
  sql += ") VALUES (" + marks + ")";
  run(sql, params);
}

Status SqlWriter::status() const {
  if (error_) return ToolError::internal(*error_);
  return Ok{};
}

Status SqlWriter::commit() {
  release_statements();
  // After an earlier failure nothing is committed, and `transaction_` stays set so the destructor
  // rolls back.
  if (error_) return status();
  FirebirdStatus status;
  transaction_->commit(status.get());
  if (status.failed()) {
    error_ = status.text();
    return status.error();  // the destructor rolls back
  }
  // Marks the transaction finished so the destructor skips the rollback.
  transaction_ = nullptr;
  return Ok{};
}

}  // namespace tallyra::sim
