// One attachment to a company database file through the embedded engine, shared by the
// database object and the cursors and writers that outlive a single call.
#pragma once

#include <firebird/Interface.h>

#include <filesystem>
#include <memory>

#include "common/result.h"

namespace tallyra::sim {

enum class TransactionKind {
  kReadOnly,   // read committed, read only: SELECTs and their cursors
  kReadWrite,  // read committed, waits up to ten seconds for a locked row
};

class Connection {
 public:
  // Attaches to an existing file as SYSDBA with the UTF8 connection character set.
  static Result<std::shared_ptr<Connection>> attach(const std::filesystem::path& file);
  // Creates a new, empty file (dialect 3, UTF8 default character set, forced writes off).
  static Result<std::shared_ptr<Connection>> create(const std::filesystem::path& file);

  explicit Connection(Firebird::IAttachment* attachment) : attachment_(attachment) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Firebird::IAttachment* attachment() const { return attachment_; }

  // A started transaction (the caller commits or rolls back, then releases it) or the error.
  Result<Firebird::ITransaction*> begin(TransactionKind kind);

 private:
  Firebird::IAttachment* attachment_;
};

}  // namespace tallyra::sim
