// Turns at printing: a headless browser takes much memory and every processor it can get, so only
// a few print at once and the other exports wait for a turn.
#pragma once

#include <condition_variable>
#include <cstddef>

#include "common/mutex.h"

namespace tallyra {

// At most `limit` holders of a turn at once; a taker waits, without a time limit of its own, until
// a turn is free. Turns are given in no particular order.
class BrowserTurns {
 public:
  explicit BrowserTurns(std::size_t limit);
  BrowserTurns(const BrowserTurns&) = delete;
  BrowserTurns& operator=(const BrowserTurns&) = delete;

  // Holds one turn from its making, which waits for it, to its end.
  class Turn {
   public:
    explicit Turn(BrowserTurns& turns);
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn();

   private:
    BrowserTurns& turns_;
  };

 private:
  Mutex mutex_;                    // guards the count of free turns
  std::condition_variable freed_;  // a turn was given back
  std::size_t free_ GUARDED_BY(mutex_);
};

// How many browsers print at once unless a caller says otherwise: one per processor, at most 4
// (beyond that a browser only takes memory and time from the others), at least 1.
std::size_t default_browsers_at_once();

// The turns that every export of this process shares, made on first use with
// default_browsers_at_once().
BrowserTurns& process_browser_turns();

}  // namespace tallyra
