// Splits a byte stream into lines on "\n". The line feed is not part of a line; a last line
// without one still counts.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tallyra::mcp {

class LineReader {
 public:
  // Reads up to `size` bytes into `buffer`; 0 at end of input.
  using ReadFn = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit LineReader(ReadFn read, std::size_t chunk_size = 64 * 1024);

  // The next line; nothing once the input has ended and every line was returned.
  std::optional<std::string> next_line();

  // True when `next_line` would return a line without reading more input.
  bool has_line() const;

 private:
  ReadFn read_;
  std::size_t chunk_size_;
  std::string buffer_;
  std::size_t start_ = 0;    // where the next line begins in buffer_
  std::size_t scanned_ = 0;  // buffer_[start_, scanned_) holds no line feed
  bool ended_ = false;
};

}  // namespace tallyra::mcp
