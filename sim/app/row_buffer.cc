#include "sim/app/row_buffer.h"

#include <limits>
#include <utility>

namespace tallyra::sim {

RowBuffer::RowBuffer(std::unique_ptr<Cursor> cursor) : cursor_(std::move(cursor)) {}

std::optional<std::string> RowBuffer::fetch_through(std::size_t index) {
  while (rows_.size() <= index && !exhausted_) {
    std::vector<Value> row;
    std::string error;
    if (cursor_->next(row, error)) {
      row.resize(columns().size());
      rows_.push_back(std::move(row));
    } else if (!error.empty()) {
      return error;
    } else {
      exhausted_ = true;
    }
  }
  return std::nullopt;
}

std::optional<std::string> RowBuffer::first() {
  if (auto error = fetch_through(0)) return error;
  position_ = 0;
  return std::nullopt;
}

std::optional<std::string> RowBuffer::next() {
  if (eof()) return std::nullopt;
  if (auto error = fetch_through(position_ + 1)) return error;
  ++position_;
  return std::nullopt;
}

const Value* RowBuffer::current(std::size_t column) const {
  if (eof() || column >= rows_[position_].size()) return nullptr;
  return &rows_[position_][column];
}

std::variant<std::size_t, std::string> RowBuffer::record_count() {
  if (auto error = fetch_through(std::numeric_limits<std::size_t>::max() - 1)) {
    return std::move(*error);
  }
  return rows_.size();
}

}  // namespace tallyra::sim
