/*
 * Builds a company database in a temporary file next to the target and then links it into place
 * under the target's name. `build` runs in order: create the file, commit the schema DDL, fill
 * rows through an `SqlWriter` committed on its own, then commit the indexes and restart the key
 * sequence. `create_company_file` handles an existing target, makes the folder and removes the
 * temporary file in every outcome.
 */
#include "sim/db/company_file.h"

#include <random>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"
#include "sim/db/connection.h"
#include "sim/db/firebird_status.h"
#include "sim/db/schema.h"

namespace tallyra::sim {
namespace {

// Runs `statements` in one transaction of their own (DDL needs its commit before use).
Status run_ddl(Connection& connection, const std::vector<std::string>& statements) {
  Result<Firebird::ITransaction*> begun = connection.begin(TransactionKind::kReadWrite);
  if (!begun) return std::move(begun).error();
  Firebird::ITransaction* transaction = *begun;
  FirebirdStatus status;
  for (const std::string& sql : statements) {
    // Dialect 3, matching the dialect the file is created with.
    connection.attachment()->execute(status.get(), transaction, static_cast<unsigned>(sql.size()),
                                     sql.data(), 3, nullptr, nullptr, nullptr, nullptr);
    if (status.failed()) {
      // The error is captured before the rollback, so a failing rollback cannot replace its text.
      ToolError error = ToolError::internal(status.text() + "\n" + sql);
      FirebirdStatus rollback;
      transaction->rollback(rollback.get());
      // In the Firebird OO API a successful rollback or commit frees the transaction, so `release`
      // is needed only after a failure.
      if (rollback.failed()) transaction->release();
      return error;
    }
  }
  transaction->commit(status.get());
  if (status.failed()) {
    transaction->release();
    return status.error();
  }
  return Ok{};
}

Status build(const std::filesystem::path& file, const CompanyFiller& fill) {
  Result<std::shared_ptr<Connection>> created = Connection::create(file);
  if (!created) return std::move(created).error();
  std::shared_ptr<Connection> connection = std::move(*created);
  if (Status schema = run_ddl(*connection, schema_statements()); !schema) return schema;
  std::int64_t last_key = 0;
  {
    Result<std::unique_ptr<SqlWriter>> begun = SqlWriter::begin(connection);
    if (!begun) return std::move(begun).error();
    SqlWriter& writer = **begun;
    if (Status filled = fill(writer, last_key); !filled) return filled;
    if (Status committed = writer.commit(); !committed) return committed;
  }
  std::vector<std::string> finish = index_statements();
  // The sequence continues from the filler's largest key, so keys taken later do not collide with
  // filled rows.
  finish.push_back(std::string("ALTER SEQUENCE ") + kKeySequence + " RESTART WITH " +
                   std::to_string(last_key));
  return run_ddl(*connection, finish);
}

}  // namespace

Status create_company_file(const std::filesystem::path& file, Existing existing,
                           const CompanyFiller& fill) {
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) {
    // With `kKeep` an existing file is left untouched, without building anything.
    if (existing == Existing::kKeep) return Ok{};
    return ToolError::internal("The file " + platform::display_path(file) + " already exists.");
  }
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty() && !platform::create_dirs(folder)) {
    return ToolError::internal("Cannot create the folder " + platform::display_path(folder) + ".");
  }
  std::random_device random;
  // The random suffix keeps two processes that build the same company at once from sharing a
  // temporary file.
  const std::filesystem::path temp =
      folder / (file.filename().string() + ".creating-" + std::to_string(random()));
  Status built = build(temp, fill);
  if (built) {
    // A hard link fails when the name is taken, so a company that another process finished
    // first is never replaced.
    std::error_code linked;
    std::filesystem::create_hard_link(temp, file, linked);
    // A failed link still counts as success under `kKeep` when the target now exists, because
    // another process finished first; under `kRefuse` it is an error.
    if (linked && !(existing == Existing::kKeep && std::filesystem::exists(file, ignored))) {
      built = ToolError::internal("Cannot create " + platform::display_path(file) + ": " +
                                  linked.message());
    }
  }
  // Removed on every path; after a successful link the data stays reachable through the target's
  // name.
  std::filesystem::remove(temp, ignored);
  return built;
}

}  // namespace tallyra::sim
