/*
 * Reads input in chunks into one buffer and hands out its lines. scanned_ marks how far the buffer
 * is known to hold no line feed, so a long line read over many chunks is searched once.
 */
#include "mcp/line_reader.h"

#include <utility>

namespace tallyra::mcp {

LineReader::LineReader(ReadFn read, std::size_t chunk_size)
    : read_(std::move(read)), chunk_size_(chunk_size == 0 ? 1 : chunk_size) {}

std::optional<std::string> LineReader::next_line() {
  for (;;) {
    std::size_t feed = buffer_.find('\n', scanned_);
    if (feed != std::string::npos) {
      std::string line = buffer_.substr(start_, feed - start_);
      start_ = scanned_ = feed + 1;
      return line;
    }
    if (ended_) {
      // Input that ends just after a line feed yields no empty last line.
      if (start_ == buffer_.size()) return std::nullopt;
      std::string line = buffer_.substr(start_);
      buffer_.clear();
      start_ = scanned_ = 0;
      return line;
    }
    // Drop the lines already returned, then read more behind the partial line.
    buffer_.erase(0, start_);
    start_ = 0;
    scanned_ = buffer_.size();
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + chunk_size_);
    const std::size_t got = read_(buffer_.data() + kept, chunk_size_);
    // A read reporting more than the chunk is held to the chunk.
    buffer_.resize(kept + (got > chunk_size_ ? chunk_size_ : got));
    if (got == 0) ended_ = true;
  }
}

bool LineReader::has_line() const {
  if (buffer_.find('\n', scanned_) != std::string::npos) return true;
  return ended_ && start_ < buffer_.size();
}

}  // namespace tallyra::mcp
