#include "sim/app/row_buffer.h"

#include <chrono>
#include <limits>
#include <utility>

namespace tallyra::sim {

namespace {

// Rows are fetched in packets, as a dataset of the application does: the engine then runs its
// fetches one after another while its own working data is still in the processor's caches. Fetched
// one at a time between the caller's work on each row, its part cost half as much again.
constexpr std::size_t kPacketRows = 64;
// A packet also ends once the rows beyond the one asked for have taken this long: a statement
// whose every row is slow to come (a subquery per row, a selectable procedure) would otherwise
// keep its caller waiting for 63 rows it may never read, past the caller's own time limit.
constexpr std::chrono::microseconds kPacketTime{2000};
// The clock is read once per this many rows of a packet.
constexpr std::size_t kRowsPerClockRead = 8;

}  // namespace

RowBuffer::RowBuffer(std::unique_ptr<Cursor> cursor) : cursor_(std::move(cursor)) {}

Status RowBuffer::fetch_through(std::size_t index) {
  if (rows_.size() > index) return Ok{};
  if (deferred_error_) {
    // A fetch of the packet before failed: the rows before it were kept, and this is the row
    // that the failure belongs to.
    Status error = std::move(*deferred_error_);
    deferred_error_.reset();
    return error;
  }
  const std::size_t through = index < std::numeric_limits<std::size_t>::max() - kPacketRows
                                  ? index + kPacketRows - 1
                                  : index;
  std::chrono::steady_clock::time_point ahead_since;
  while (rows_.size() <= through && !exhausted_) {
    if (rows_.size() > index && (rows_.size() - index) % kRowsPerClockRead == 1) {
      const auto now = std::chrono::steady_clock::now();
      if (rows_.size() == index + 1) {
        ahead_since = now;
      } else if (now - ahead_since >= kPacketTime) {
        break;
      }
    }
    std::vector<Value> row;
    Result<bool> fetched = cursor_->next(row);
    if (!fetched) {
      // A failure past the row asked for waits until the position reaches it, so that a dataset
      // read up to a row limit fails exactly when the row-by-row reading would have.
      if (rows_.size() <= index) return std::move(fetched).error();
      deferred_error_ = Status(std::move(fetched).error());
      return Ok{};
    }
    if (*fetched) {
      row.resize(columns().size());
      rows_.push_back(std::move(row));
    } else {
      exhausted_ = true;
    }
  }
  return Ok{};
}

Status RowBuffer::first() {
  if (Status fetched = fetch_through(0); !fetched) return fetched;
  position_ = 0;
  return Ok{};
}

Status RowBuffer::next() {
  if (eof()) return Ok{};
  if (Status fetched = fetch_through(position_ + 1); !fetched) return fetched;
  ++position_;
  return Ok{};
}

Result<std::size_t> RowBuffer::record_count() {
  if (Status fetched = fetch_through(std::numeric_limits<std::size_t>::max() - 1); !fetched) {
    return std::move(fetched).error();
  }
  return rows_.size();
}

}  // namespace tallyra::sim
