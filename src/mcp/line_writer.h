// Writes whole lines through a transport, one writer at a time, and remembers a failed write.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>

namespace tallyra::mcp {

class LineWriter {
 public:
  using WriteFn = std::function<bool(std::string_view)>;

  explicit LineWriter(const WriteFn& write) : write_(write) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Writes one line; false when this or an earlier write failed. Safe from any thread.
  bool write(std::string_view line);
  // True once a write has failed.
  bool failed() const;

 private:
  const WriteFn& write_;
  mutable std::mutex mutex_;
  bool failed_ = false;
};

}  // namespace tallyra::mcp
