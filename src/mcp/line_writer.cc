#include "mcp/line_writer.h"

#include <asio/post.hpp>

namespace tallyra::mcp {

namespace {

// The Gather of this thread, if any, and the writer it collects for.
thread_local LineWriter::Gather* current_gather = nullptr;
thread_local LineWriter* current_gather_writer = nullptr;

std::string with_line_feed(std::string_view line) {
  std::string lines;
  lines.reserve(line.size() + 1);
  lines.append(line);
  lines.push_back('\n');
  return lines;
}

}  // namespace

LineWriter::Gather::Gather(LineWriter& writer) : writer_(writer), outer_(current_gather) {
  current_gather = this;
  current_gather_writer = &writer;
}

LineWriter::Gather::~Gather() {
  current_gather = outer_;
  current_gather_writer = outer_ == nullptr ? nullptr : &outer_->writer_;
  if (!lines_.empty()) writer_.queue_lines(lines_);
}

bool LineWriter::append_lines(std::string_view lines) {
  std::lock_guard lock(mutex_);
  if (failed_) return false;
  pending_.append(lines);
  if (flushing_) return false;
  flushing_ = true;
  return true;
}

void LineWriter::queue_lines(std::string_view lines) {
  if (append_lines(lines)) asio::post(executor_, [this] { flush(); });
}

void LineWriter::queue(std::string_view line) {
  if (current_gather != nullptr && current_gather_writer == this) {
    current_gather->lines_.append(line);
    current_gather->lines_.push_back('\n');
    return;
  }
  queue_lines(with_line_feed(line));
}

bool LineWriter::write_now(std::string_view line) {
  if (append_lines(with_line_feed(line))) flush();
  return !failed();
}

void LineWriter::flush() {
  std::string bytes;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      writing_ = 0;
      if (wake_below_ != 0 && (failed_ || pending_.size() < wake_below_)) room_.notify_all();
      if (pending_.empty() || failed_) {
        pending_.clear();
        flushing_ = false;
        // Notified under the lock: a drained owner cannot go away before we are out.
        flushed_.notify_all();
        return;
      }
      bytes.swap(pending_);
      pending_.clear();
      writing_ = bytes.size();
    }
    bool written = false;
    try {
      written = write_(bytes);
    } catch (...) {
      written = false;  // a throwing transport counts as a failed one
    }
    bytes.clear();
    if (!written) {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
  }
}

void LineWriter::drain() {
  std::unique_lock lock(mutex_);
  flushed_.wait(lock, [this] { return !flushing_; });
}

std::size_t LineWriter::backlog() const {
  std::lock_guard lock(mutex_);
  return pending_.size() + writing_;
}

void LineWriter::wait_backlog_below(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  const auto has_room = [this, bytes] { return failed_ || pending_.size() + writing_ < bytes; };
  if (has_room()) return;
  wake_below_ = bytes;
  room_.wait(lock, has_room);
  wake_below_ = 0;
}

void LineWriter::abandon() {
  std::lock_guard lock(mutex_);
  failed_ = true;
  pending_.clear();
  room_.notify_all();
}

bool LineWriter::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

}  // namespace tallyra::mcp
