#include "sim/db/company_file.h"

#include <random>
#include <system_error>
#include <variant>

#include "platform/files.h"
#include "platform/paths.h"
#include "sim/db/connection.h"
#include "sim/db/schema.h"
#include "sim/db/status.h"

namespace tallyra::sim {
namespace {

// Runs `statements` in one transaction of their own (DDL needs its commit before use).
std::optional<std::string> run_ddl(Connection& connection,
                                   const std::vector<std::string>& statements) {
  auto begun = connection.begin(TransactionKind::kReadWrite);
  if (auto* error = std::get_if<std::string>(&begun)) return *error;
  Firebird::ITransaction* transaction = std::get<Firebird::ITransaction*>(begun);
  Status status;
  for (const std::string& sql : statements) {
    connection.attachment()->execute(status.get(), transaction, static_cast<unsigned>(sql.size()),
                                     sql.data(), 3, nullptr, nullptr, nullptr, nullptr);
    if (status.failed()) {
      std::string error = status.text() + "\n" + sql;
      Status rollback;
      transaction->rollback(rollback.get());
      if (rollback.failed()) transaction->release();
      return error;
    }
  }
  transaction->commit(status.get());
  if (status.failed()) {
    transaction->release();
    return status.text();
  }
  return std::nullopt;
}

std::optional<std::string> build(const std::filesystem::path& file, const CompanyFiller& fill) {
  auto created = Connection::create(file);
  if (auto* error = std::get_if<std::string>(&created)) return *error;
  std::shared_ptr<Connection> connection = std::get<std::shared_ptr<Connection>>(created);
  if (auto error = run_ddl(*connection, schema_statements())) return error;
  std::int64_t last_key = 0;
  {
    auto begun = SqlWriter::begin(connection);
    if (auto* error = std::get_if<std::string>(&begun)) return *error;
    SqlWriter& writer = *std::get<std::unique_ptr<SqlWriter>>(begun);
    if (auto error = fill(writer, last_key)) return error;
    if (auto error = writer.commit()) return error;
  }
  std::vector<std::string> finish = index_statements();
  finish.push_back(std::string("ALTER SEQUENCE ") + kKeySequence + " RESTART WITH " +
                   std::to_string(last_key));
  return run_ddl(*connection, finish);
}

}  // namespace

std::optional<std::string> create_company_file(const std::filesystem::path& file, Existing existing,
                                               const CompanyFiller& fill) {
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) {
    if (existing == Existing::kKeep) return std::nullopt;
    return "The file " + platform::display_path(file) + " already exists.";
  }
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty() && !platform::create_dirs(folder)) {
    return "Cannot create the folder " + platform::display_path(folder) + ".";
  }
  std::random_device random;
  const std::filesystem::path temp =
      folder / (file.filename().string() + ".creating-" + std::to_string(random()));
  std::optional<std::string> error = build(temp, fill);
  if (!error) {
    // A hard link fails when the name is taken, so a company that another process finished
    // first is never replaced.
    std::error_code linked;
    std::filesystem::create_hard_link(temp, file, linked);
    if (linked && !(existing == Existing::kKeep && std::filesystem::exists(file, ignored))) {
      error = "Cannot create " + platform::display_path(file) + ": " + linked.message();
    }
  }
  std::filesystem::remove(temp, ignored);
  return error;
}

}  // namespace tallyra::sim
