/*
 * Opens Firebird attachments to company files and starts transactions on them. `connect` builds a
 * parameter block, attaching as SYSDBA with UTF8, and for a new file it also sets dialect,
 * character set, page size and forced writes. It then either creates or attaches the database and
 * wraps the attachment in a shared `Connection`, which detaches it when destroyed. `begin` hands
 * back a raw transaction that the caller must commit or roll back.
 */
#include "sim/db/connection.h"

#include <string>
#include <utility>
#include <vector>

#include "sim/db/firebird_env.h"
#include "sim/db/firebird_status.h"

namespace tallyra::sim {
namespace {

using Firebird::IXpbBuilder;

// The connection parameters every attachment uses; `creating` adds those of a new file.
Result<std::vector<unsigned char>> connect_parameters(bool creating) {
  // Errors from the insert calls are not checked one by one; the status keeps the failure, and it
  // is tested once before the buffer is copied.
  FirebirdStatus status;
  IXpbBuilder* dpb = firebird_master()->getUtilInterface()->getXpbBuilder(
      status.get(), IXpbBuilder::DPB, nullptr, 0);
  if (status.failed()) return status.error();
  dpb->insertString(status.get(), isc_dpb_user_name, "SYSDBA");
  dpb->insertString(status.get(), isc_dpb_lc_ctype, "UTF8");
  if (creating) {
    // These settings apply only when the file is made; later attachments take them from the file.
    dpb->insertInt(status.get(), isc_dpb_sql_dialect, 3);
    dpb->insertString(status.get(), isc_dpb_set_db_charset, "UTF8");
    dpb->insertInt(status.get(), isc_dpb_page_size, 16384);
    // A stand-in company can be rebuilt at any time; writes that wait for the disk on every
    // commit would only slow the tests down.
    dpb->insertInt(status.get(), isc_dpb_force_write, 0);
  }
  std::vector<unsigned char> bytes;
  if (!status.failed()) {
    const unsigned char* buffer = dpb->getBuffer(status.get());
    // The bytes are copied because the buffer belongs to the builder, which is disposed on the
    // next line.
    bytes.assign(buffer, buffer + dpb->getBufferLength(status.get()));
  }
  dpb->dispose();
  if (status.failed()) return status.error();
  return bytes;
}

Result<std::shared_ptr<Connection>> connect(const std::filesystem::path& file, bool creating) {
  Result<std::vector<unsigned char>> parameters = connect_parameters(creating);
  if (!parameters) return std::move(parameters).error();
  const std::vector<unsigned char>& dpb = *parameters;
  FirebirdStatus status;
  Firebird::IProvider* provider = firebird_master()->getDispatcher();
  const std::string path = file.string();
  const auto length = static_cast<unsigned>(dpb.size());
  Firebird::IAttachment* attachment =
      creating ? provider->createDatabase(status.get(), path.c_str(), length, dpb.data())
               : provider->attachDatabase(status.get(), path.c_str(), length, dpb.data());
  // The dispatcher is needed only to open the attachment, so it is released right away on both
  // paths.
  provider->release();
  // A null attachment without a failed status is still treated as an error.
  if (status.failed() || attachment == nullptr) {
    if (attachment != nullptr) attachment->release();
    return status.error();
  }
  return std::make_shared<Connection>(attachment);
}

}  // namespace

Result<std::shared_ptr<Connection>> Connection::attach(const std::filesystem::path& file) {
  return connect(file, false);
}

Result<std::shared_ptr<Connection>> Connection::create(const std::filesystem::path& file) {
  return connect(file, true);
}

Connection::~Connection() {
  FirebirdStatus status;
  // A successful detach releases the interface; after a failure the handle is dropped.
  attachment_->detach(status.get());
  if (status.failed()) attachment_->release();
}

Result<Firebird::ITransaction*> Connection::begin(TransactionKind kind) {
  FirebirdStatus status;
  IXpbBuilder* tpb = firebird_master()->getUtilInterface()->getXpbBuilder(
      status.get(), IXpbBuilder::TPB, nullptr, 0);
  if (status.failed()) return status.error();
  // Read-only transactions see committed data and fail at once on a lock conflict instead of
  // waiting.
  if (kind == TransactionKind::kReadOnly) {
    tpb->insertTag(status.get(), isc_tpb_read);
    tpb->insertTag(status.get(), isc_tpb_read_committed);
    tpb->insertTag(status.get(), isc_tpb_rec_version);
    tpb->insertTag(status.get(), isc_tpb_nowait);
  } else {
    tpb->insertTag(status.get(), isc_tpb_write);
    tpb->insertTag(status.get(), isc_tpb_read_committed);
    tpb->insertTag(status.get(), isc_tpb_rec_version);
    tpb->insertTag(status.get(), isc_tpb_wait);
    // Writers wait up to 10 seconds on a lock conflict before failing.
    tpb->insertInt(status.get(), isc_tpb_lock_timeout, 10);
  }
  Firebird::ITransaction* transaction = nullptr;
  if (!status.failed()) {
    transaction = attachment_->startTransaction(status.get(), tpb->getBufferLength(status.get()),
                                                tpb->getBuffer(status.get()));
  }
  // The builder is disposed whether or not the start succeeded, after `startTransaction` has read
  // its buffer.
  tpb->dispose();
  if (status.failed() || transaction == nullptr) {
    if (transaction != nullptr) transaction->release();
    return status.error();
  }
  // The caller owns this handle and must commit or roll it back, as `run_ddl` does.
  return transaction;
}

}  // namespace tallyra::sim
