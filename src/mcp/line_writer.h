// Writes answers through a transport, one writer at a time, in as few writes as possible: answers
// made while a write is pending leave together in the next one. Remembers a failed write.
#pragma once

#include <condition_variable>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <asio/any_io_executor.hpp>

#include "common/json.h"
#include "common/mutex.h"
#include "mcp/handler.h"
#include "mcp/outgoing.h"

namespace tallyra::mcp {

class LineWriter {
 public:
  // Writes the parts one after another as one stream of bytes; false on failure.
  using WriteFn = std::function<bool(std::span<const std::string_view>)>;

  LineWriter(WriteFn write, asio::any_io_executor executor)
      : write_(std::move(write)), executor_(std::move(executor)) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Queues the response to a request (its line). It is written by a flush that runs on the
  // executor after the work already queued there, so answers made together share one write; an
  // encoded result is written from where it lies, never copied.
  void queue_response(const Json& id, const Outcome& outcome);

  // While a Gather lives, the messages its thread queues are collected without taking the lock and
  // handed over together when it ends (one lock and one flush for a whole burst of answers).
  class Gather {
   public:
    explicit Gather(LineWriter& writer);
    ~Gather();
    Gather(const Gather&) = delete;
    Gather& operator=(const Gather&) = delete;

   private:
    friend class LineWriter;
    LineWriter& writer_;
    Outgoing lines_;
    Gather* outer_;
  };
  // Writes one message and everything queued before it now, on the calling thread (unless a flush
  // is already under way, which then takes it). False once a write has failed.
  bool write_now(std::string_view line);
  // Blocks until everything queued has been written or a write has failed.
  void drain();
  // True once a write has failed (or the writer was abandoned).
  bool failed() const;

  // Blocks until the bytes queued and not yet written (the write under way included) are below
  // `bytes`, or a write has failed (one waiter at a time).
  void wait_backlog_below(std::size_t bytes);
  // Drops what is queued and every later message, without touching the transport again (a write
  // under way is left to end). For leaving while requests are still in progress.
  void abandon();

 private:
  // The Gather of the calling thread for this writer, if any.
  Gather* current_gather();
  // Appends whole lines (each with its line feed) under the lock; true when the caller must now
  // flush (no flush is under way).
  bool append_lines(Outgoing& lines) EXCLUDES(mutex_);
  void queue_lines(Outgoing& lines) EXCLUDES(mutex_);
  void flush() EXCLUDES(mutex_);

  const WriteFn write_;  // its own copy: a reference would dangle when given a temporary
  asio::any_io_executor executor_;
  // Guards what is queued, the size of the write under way, whether a flush runs, and the failure;
  // the flush writes outside it.
  mutable Mutex mutex_;
  std::condition_variable flushed_;  // no flush runs any more
  std::condition_variable room_;     // the backlog dropped below wake_below_, or a write failed
  Outgoing pending_ GUARDED_BY(mutex_);
  // The flush's own (only the one flush under way touches it): what it writes, kept for its room.
  Outgoing writing_buffer_;
  std::size_t writing_ GUARDED_BY(mutex_) = 0;  // the size of the write under way
  // A waiter wants to hear when the backlog drops below this.
  std::size_t wake_below_ GUARDED_BY(mutex_) = 0;
  bool flushing_ GUARDED_BY(mutex_) = false;
  bool failed_ GUARDED_BY(mutex_) = false;
};

}  // namespace tallyra::mcp
