#include "mcp/line_writer.h"

namespace tallyra::mcp {

bool LineWriter::write(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (failed_) return false;
  bool written = false;
  try {
    written = write_(line);
  } catch (...) {
    written = false;  // a throwing transport counts as a failed one
  }
  if (!written) failed_ = true;
  return written;
}

bool LineWriter::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

}  // namespace tallyra::mcp
