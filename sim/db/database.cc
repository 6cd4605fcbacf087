/*
 * Backs the Database interface with one shared Connection. select passes the SQL and that
 * connection to open_cursor, so every cursor shares ownership of the attachment. execute runs a
 * batch in one read-write transaction and commits it only after every statement has succeeded.
 */
#include "sim/db/database.h"

#include <utility>

#include "sim/db/connection.h"
#include "sim/db/firebird_cursor.h"
#include "sim/db/firebird_status.h"

namespace tallyra::sim {
namespace {

class FirebirdDatabase final : public Database {
 public:
  explicit FirebirdDatabase(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  Result<std::unique_ptr<Cursor>> select(std::string_view sql) override {
    return open_cursor(connection_, sql);
  }

  Status execute(const std::vector<std::string>& statements) override {
    Result<Firebird::ITransaction*> begun = connection_->begin(TransactionKind::kReadWrite);
    if (!begun) return std::move(begun).error();
    Firebird::ITransaction* transaction = *begun;
    FirebirdStatus status;
    for (const std::string& sql : statements) {
      // Dialect 3, with no parameter or output buffers, so each statement must be complete text on
      // its own.
      connection_->attachment()->execute(status.get(), transaction,
                                         static_cast<unsigned>(sql.size()), sql.data(), 3, nullptr,
                                         nullptr, nullptr, nullptr);
      if (status.failed()) {
        // Copied out before roll_back, which keeps its own status, so the caller gets this first
        // failure and not a later one.
        ToolError error = status.error();
        roll_back(transaction);
        return error;
      }
    }
    transaction->commit(status.get());
    if (status.failed()) {
      ToolError error = status.error();
      roll_back(transaction);
      return error;
    }
    return Ok{};
  }

 private:
  static void roll_back(Firebird::ITransaction* transaction) {
    FirebirdStatus status;
    transaction->rollback(status.get());
    // A successful rollback releases the transaction itself, so only a failed one still needs
    // release here.
    if (status.failed()) transaction->release();
  }

  std::shared_ptr<Connection> connection_;
};

}  // namespace

Result<std::unique_ptr<Database>> open_database(const std::filesystem::path& file) {
  Result<std::shared_ptr<Connection>> attached = Connection::attach(file);
  if (!attached) return std::move(attached).error();
  return std::unique_ptr<Database>(std::make_unique<FirebirdDatabase>(std::move(*attached)));
}

}  // namespace tallyra::sim
