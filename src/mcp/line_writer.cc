#include "mcp/line_writer.h"

#include <asio/post.hpp>

#include "mcp/response.h"

namespace tallyra::mcp {

namespace {

// The Gather of this thread, if any, and the writer it collects for.
thread_local LineWriter::Gather* current_gather_of_thread = nullptr;
thread_local LineWriter* current_gather_writer = nullptr;

// A Gather's buffer kept by its thread between batches, so that the text of a burst of answers is
// not allocated and touched afresh each time.
thread_local Outgoing spare_lines;

}  // namespace

LineWriter::Gather::Gather(LineWriter& writer) : writer_(writer), outer_(current_gather_of_thread) {
  if (outer_ == nullptr) lines_.swap(spare_lines);
  current_gather_of_thread = this;
  current_gather_writer = &writer;
}

LineWriter::Gather::~Gather() {
  current_gather_of_thread = outer_;
  current_gather_writer = outer_ == nullptr ? nullptr : &outer_->writer_;
  if (!lines_.empty()) writer_.queue_lines(lines_);
  if (outer_ == nullptr) {
    lines_.clear();
    lines_.swap(spare_lines);
  }
}

LineWriter::Gather* LineWriter::current_gather() {
  return current_gather_writer == this ? current_gather_of_thread : nullptr;
}

bool LineWriter::append_lines(Outgoing& lines) {
  MutexLock lock(mutex_);
  if (failed_) return false;
  if (pending_.empty()) {
    // Taken as it is; the caller gets the empty buffer's room back.
    pending_.swap(lines);
  } else {
    pending_.append(lines);
  }
  if (flushing_) return false;
  flushing_ = true;
  return true;
}

void LineWriter::queue_lines(Outgoing& lines) {
  if (append_lines(lines)) asio::post(executor_, [this] { flush(); });
}

void LineWriter::queue_response(const Json& id, const Outcome& outcome) {
  if (Gather* gather = current_gather()) {
    append_response(gather->lines_, id, outcome);
    gather->lines_.push_back('\n');
    return;
  }
  Outgoing lines;
  append_response(lines, id, outcome);
  lines.push_back('\n');
  queue_lines(lines);
}

bool LineWriter::write_now(std::string_view line) {
  Outgoing lines;
  lines.append(line);
  lines.push_back('\n');
  if (append_lines(lines)) flush();
  return !failed();
}

void LineWriter::flush() {
  for (;;) {
    {
      MutexLock lock(mutex_);
      writing_ = 0;
      writing_buffer_.clear();
      if (wake_below_ != 0 && (failed_ || pending_.size() < wake_below_)) room_.notify_all();
      if (pending_.empty() || failed_) {
        pending_.clear();
        flushing_ = false;
        // Notified under the lock: a drained owner cannot go away before we are out.
        flushed_.notify_all();
        return;
      }
      writing_buffer_.swap(pending_);
      writing_ = writing_buffer_.size();
    }
    bool written = false;
    try {
      const std::vector<std::string_view> parts = writing_buffer_.parts();
      written = write_(parts);
    } catch (...) {
      written = false;  // a throwing transport counts as a failed one
    }
    if (!written) {
      MutexLock lock(mutex_);
      failed_ = true;
    }
  }
}

void LineWriter::drain() {
  MutexLock lock(mutex_);
  while (flushing_) lock.wait(flushed_);
}

void LineWriter::wait_backlog_below(std::size_t bytes) {
  MutexLock lock(mutex_);
  const auto has_room = [this, bytes]() REQUIRES(mutex_) {
    return failed_ || pending_.size() + writing_ < bytes;
  };
  if (has_room()) return;
  wake_below_ = bytes;
  while (!has_room()) lock.wait(room_);
  wake_below_ = 0;
}

void LineWriter::abandon() {
  MutexLock lock(mutex_);
  failed_ = true;
  pending_.clear();
  room_.notify_all();
}

bool LineWriter::failed() const {
  MutexLock lock(mutex_);
  return failed_;
}

}  // namespace tallyra::mcp
