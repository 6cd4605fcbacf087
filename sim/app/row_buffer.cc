#include "sim/app/row_buffer.h"

#include <limits>
#include <utility>

namespace tallyra::sim {

RowBuffer::RowBuffer(std::unique_ptr<Cursor> cursor) : cursor_(std::move(cursor)) {}

Status RowBuffer::fetch_through(std::size_t index) {
  while (rows_.size() <= index && !exhausted_) {
    std::vector<Value> row;
    Result<bool> fetched = cursor_->next(row);
    if (!fetched) return std::move(fetched).error();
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

const Value* RowBuffer::current(std::size_t column) const {
  if (eof() || column >= rows_[position_].size()) return nullptr;
  return &rows_[position_][column];
}

Result<std::size_t> RowBuffer::record_count() {
  if (Status fetched = fetch_through(std::numeric_limits<std::size_t>::max() - 1); !fetched) {
    return std::move(fetched).error();
  }
  return rows_.size();
}

}  // namespace tallyra::sim
