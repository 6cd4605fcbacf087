// The rows of a SELECT as a dataset walks them. Rows are fetched from the database cursor in
// packets as the position moves forward, and kept, so that First can go back and RecordCount can
// count them; a dataset read up to a row limit never fetches more than a packet beyond it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "common/result.h"
#include "sim/db/database.h"

namespace tallyra::sim {

class RowBuffer {
 public:
  explicit RowBuffer(std::unique_ptr<Cursor> cursor);

  const std::vector<Column>& columns() const { return cursor_->columns(); }

  // Each gives the database's error when a fetch fails; the position is then unchanged.
  Status first();  // to the first row (Eof when there is none)
  Status next();   // to the following row; at Eof it stays there

  bool eof() const { return position_ >= rows_.size(); }
  // The value of a column in the current row; null at Eof.
  const Value* current(std::size_t column) const {
    if (eof() || column >= rows_[position_].size()) return nullptr;
    return &rows_[position_][column];
  }
  // The number of rows of the whole result (reads the rest of it).
  Result<std::size_t> record_count();

 private:
  // Fetches until row `index` is held or the cursor ends.
  Status fetch_through(std::size_t index);

  std::unique_ptr<Cursor> cursor_;
  std::vector<std::vector<Value>> rows_;
  std::optional<Status> deferred_error_;  // a failed fetch past the row last asked for
  bool exhausted_ = false;
  std::size_t position_ = 0;
};

}  // namespace tallyra::sim
