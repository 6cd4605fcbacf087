#include "sim/db/firebird_cursor.h"

#include <utility>
#include <vector>

#include "sim/db/output_row.h"
#include "sim/db/status.h"

namespace tallyra::sim {
namespace {

class FirebirdCursor final : public Cursor {
 public:
  FirebirdCursor(std::shared_ptr<Connection> connection, Firebird::ITransaction* transaction)
      : connection_(std::move(connection)), transaction_(transaction) {}

  ~FirebirdCursor() override {
    Status status;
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

  // Prepares and opens the statement; the error text or "".
  std::string open(std::string_view sql) {
    Status status;
    statement_ = connection_->attachment()->prepare(
        status.get(), transaction_, static_cast<unsigned>(sql.size()), sql.data(), 3,
        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (status.failed()) return status.text();
    metadata_ = statement_->getOutputMetadata(status.get());
    if (status.failed()) return status.text();
    std::string error;
    layout_ = describe_output(metadata_, error);
    if (!error.empty()) return error;
    buffer_.assign(layout_.message_length, 0);
    results_ = statement_->openCursor(status.get(), transaction_, nullptr, nullptr, metadata_, 0);
    if (status.failed()) return status.text();
    return "";
  }

  const std::vector<Column>& columns() const override { return layout_.columns; }

  bool next(std::vector<Value>& row, std::string& error) override {
    if (done_) return false;
    Status status;
    const int result = results_->fetchNext(status.get(), buffer_.data());
    if (result != Firebird::IStatus::RESULT_OK) {
      done_ = true;
      if (status.failed()) error = status.text();
      return false;
    }
    return read_output_row(layout_, buffer_.data(), connection_->attachment(), transaction_, row,
                           error);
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

std::variant<std::unique_ptr<Cursor>, std::string> open_cursor(
    std::shared_ptr<Connection> connection, std::string_view sql) {
  auto begun = connection->begin(TransactionKind::kReadOnly);
  if (auto* error = std::get_if<std::string>(&begun)) return std::move(*error);
  auto cursor = std::make_unique<FirebirdCursor>(std::move(connection),
                                                 std::get<Firebird::ITransaction*>(begun));
  std::string error = cursor->open(sql);
  if (!error.empty()) return error;
  return std::unique_ptr<Cursor>(std::move(cursor));
}

}  // namespace tallyra::sim
