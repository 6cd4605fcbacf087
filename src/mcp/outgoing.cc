/*
 * Holds outgoing bytes as an own string plus shared texts anchored at own-text offsets, with a
 * running total of shared bytes; appends only add at the end, so anchors never decrease, and
 * parts() interleaves own-text slices with shared texts in that order.
 */
#include "mcp/outgoing.h"

#include <utility>

namespace tallyra::mcp {

void Outgoing::append_shared(std::shared_ptr<const std::string> shared) {
  if (!shared || shared->empty()) return;
  if (shared->size() < kShareFrom) {
    text_.append(*shared);
    return;
  }
  shared_size_ += shared->size();
  // Anchored at the current end of the own text, so it comes after every own byte appended so far.
  inserts_.push_back(Insert{text_.size(), std::move(shared)});
}

void Outgoing::append(const Outgoing& other) {
  const std::size_t base = text_.size();
  text_.append(other.text_);
  for (const Insert& insert : other.inserts_) {
    inserts_.push_back(Insert{base + insert.at, insert.shared});
    shared_size_ += insert.shared->size();
  }
}

std::vector<std::string_view> Outgoing::parts() const {
  std::vector<std::string_view> parts;
  parts.reserve(2 * inserts_.size() + 1);
  const std::string_view text(text_);
  std::size_t from = 0;
  for (const Insert& insert : inserts_) {
    // Two inserts at one offset yield no empty slice between them; for example, own text "ab" with
    // a shared text inserted at 1 gives "a", the shared text, then "b".
    if (insert.at > from) parts.push_back(text.substr(from, insert.at - from));
    parts.emplace_back(*insert.shared);
    from = insert.at;
  }
  if (from < text.size()) parts.push_back(text.substr(from));
  return parts;
}

std::string Outgoing::flat() const {
  std::string bytes;
  bytes.reserve(size());
  for (std::string_view part : parts()) bytes.append(part);
  return bytes;
}

void Outgoing::clear(std::size_t keep_capacity) {
  if (text_.capacity() > keep_capacity) {
    std::string().swap(text_);
  } else {
    text_.clear();
  }
  inserts_.clear();
  shared_size_ = 0;
}

void Outgoing::swap(Outgoing& other) noexcept {
  text_.swap(other.text_);
  inserts_.swap(other.inserts_);
  std::swap(shared_size_, other.shared_size_);
}

}  // namespace tallyra::mcp
