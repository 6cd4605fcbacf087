/*
 * Counts free turns under the mutex. Making a Turn waits on the condition variable until a turn is
 * free and takes it. Ending a Turn gives the turn back and wakes one waiter.
 */
#include "export/browser_turns.h"

#include <algorithm>
#include <thread>

namespace tallyra {

// A limit of 0 becomes 1, so there is always at least one turn to wait for.
BrowserTurns::BrowserTurns(std::size_t limit) : free_(std::max<std::size_t>(limit, 1)) {}

BrowserTurns::Turn::Turn(BrowserTurns& turns) : turns_(turns) {
  MutexLock lock(turns_.mutex_);
  while (turns_.free_ == 0) lock.wait(turns_.freed_);
  --turns_.free_;
}

BrowserTurns::Turn::~Turn() {
  {
    MutexLock lock(turns_.mutex_);
    ++turns_.free_;
  }
  turns_.freed_.notify_one();
}

std::size_t default_browsers_at_once() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

BrowserTurns& process_browser_turns() {
  // Never destroyed: an export still running at exit may hold a turn.
  static auto* turns = new BrowserTurns(default_browsers_at_once());
  return *turns;
}

}  // namespace tallyra
