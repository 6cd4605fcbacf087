/*
 * Runs one SELECT as a forward-only cursor. open_cursor begins a read-only transaction on the
 * connection, and FirebirdCursor prepares the statement, describes its output into a layout and a
 * buffer of the message length, and opens the result set. Each next call fetches into that same
 * buffer and converts it with read_output_row, which reads BLOBs through the same attachment and
 * transaction. Dropping the cursor closes the result set, frees the statement and commits the
 * transaction, in that order.
 */
#include "sim/db/firebird_cursor.h"

#include <utility>
#include <vector>

#include "sim/db/firebird_status.h"
#include "sim/db/output_row.h"

namespace tallyra::sim {
namespace {

class FirebirdCursor final : public Cursor {
 public:
  FirebirdCursor(std::shared_ptr<Connection> connection, Firebird::ITransaction* transaction)
      : connection_(std::move(connection)), transaction_(transaction) {}

  // This runs even when open stopped part-way, so each handle is checked for null. The result set
  // and statement are let go before the transaction they were opened in is committed.
  ~FirebirdCursor() override {
    FirebirdStatus status;
    // Each successful close, free or commit releases its interface; after a failure the handle
    // is released by hand.
    if (results_ != nullptr) {
      results_->close(status.get());
      if (status.failed()) results_->release();
      status.clear();
    }
    if (metadata_ != nullptr) metadata_->release();
    if (statement_ != nullptr) {
      statement_->free(status.get());
      if (status.failed()) statement_->release();
      status.clear();
    }
    transaction_->commit(status.get());
    if (status.failed()) transaction_->release();
  }

  // Prepares and opens the statement.
  Status open(std::string_view sql) {
    FirebirdStatus status;
    // The 3 is the SQL dialect. Prefetching the metadata lets getOutputMetadata answer without
    // another round trip.
    statement_ = connection_->attachment()->prepare(
        status.get(), transaction_, static_cast<unsigned>(sql.size()), sql.data(), 3,
        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (status.failed()) return status.error();
    metadata_ = statement_->getOutputMetadata(status.get());
    if (status.failed()) return status.error();
    Result<OutputLayout> layout = describe_output(metadata_);
    if (!layout) return std::move(layout).error();
    layout_ = std::move(*layout);
    // Zero-filled to the message length, so fetchNext has room for every column and its null
    // indicator.
    buffer_.assign(layout_.message_length, 0);
    results_ = statement_->openCursor(status.get(), transaction_, nullptr, nullptr, metadata_, 0);
    if (status.failed()) return status.error();
    return Ok{};
  }

  const std::vector<Column>& columns() const override { return layout_.columns; }

  Result<bool> next(std::vector<Value>& row) override {
    // Once the end or an error has been reached, later calls report no row without touching the
    // result set again.
    if (done_) return false;
    FirebirdStatus status;
    const int result = results_->fetchNext(status.get(), buffer_.data());
    // Anything but RESULT_OK ends the cursor. Only a failed status makes that an error; otherwise
    // it is the normal end of rows.
    if (result != Firebird::IStatus::RESULT_OK) {
      done_ = true;
      if (status.failed()) return status.error();
      return false;
    }
    // Converted before the next fetch, since each fetch overwrites buffer_.
    Status read =
        read_output_row(layout_, buffer_.data(), connection_->attachment(), transaction_, row);
    if (!read) return std::move(read).error();
    return true;
  }

 private:
  std::shared_ptr<Connection> connection_;
  Firebird::ITransaction* transaction_;
  Firebird::IStatement* statement_ = nullptr;
  Firebird::IMessageMetadata* metadata_ = nullptr;
  Firebird::IResultSet* results_ = nullptr;
  OutputLayout layout_;
  std::vector<unsigned char> buffer_;
  bool done_ = false;
};

}  // namespace

Result<std::unique_ptr<Cursor>> open_cursor(std::shared_ptr<Connection> connection,
                                            std::string_view sql) {
  Result<Firebird::ITransaction*> begun = connection->begin(TransactionKind::kReadOnly);
  if (!begun) return std::move(begun).error();
  auto cursor = std::make_unique<FirebirdCursor>(std::move(connection), *begun);
  // A failed open drops the cursor here, and its destructor commits the transaction already begun.
  if (Status opened = cursor->open(sql); !opened) return std::move(opened).error();
  return std::unique_ptr<Cursor>(std::move(cursor));
}

}  // namespace tallyra::sim
