#include "sim/db/database.h"

#include <utility>

#include "sim/db/connection.h"
#include "sim/db/firebird_cursor.h"
#include "sim/db/status.h"

namespace tallyra::sim {
namespace {

class FirebirdDatabase final : public Database {
 public:
  explicit FirebirdDatabase(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  std::variant<std::unique_ptr<Cursor>, std::string> select(std::string_view sql) override {
    return open_cursor(connection_, sql);
  }

  std::optional<std::string> execute(const std::vector<std::string>& statements) override {
    auto begun = connection_->begin(TransactionKind::kReadWrite);
    if (auto* error = std::get_if<std::string>(&begun)) return std::move(*error);
    Firebird::ITransaction* transaction = std::get<Firebird::ITransaction*>(begun);
    Status status;
    for (const std::string& sql : statements) {
      connection_->attachment()->execute(status.get(), transaction,
                                         static_cast<unsigned>(sql.size()), sql.data(), 3, nullptr,
                                         nullptr, nullptr, nullptr);
      if (status.failed()) {
        std::string error = status.text();
        roll_back(transaction);
        return error;
      }
    }
    transaction->commit(status.get());
    if (status.failed()) {
      std::string error = status.text();
      roll_back(transaction);
      return error;
    }
    return std::nullopt;
  }

 private:
  static void roll_back(Firebird::ITransaction* transaction) {
    Status status;
    transaction->rollback(status.get());
    if (status.failed()) transaction->release();
  }

  std::shared_ptr<Connection> connection_;
};

}  // namespace

std::variant<std::unique_ptr<Database>, std::string> open_database(
    const std::filesystem::path& file) {
  auto attached = Connection::attach(file);
  if (auto* error = std::get_if<std::string>(&attached)) return std::move(*error);
  return std::unique_ptr<Database>(std::make_unique<FirebirdDatabase>(
      std::get<std::shared_ptr<Connection>>(std::move(attached))));
}

}  // namespace tallyra::sim
