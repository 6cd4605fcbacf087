// A Firebird status vector that reports errors as values: no exceptions leave the client calls.
#pragma once

#include <firebird/Interface.h>

#include <string>

#include "common/result.h"

namespace tallyra::sim {

class FirebirdStatus {
 public:
  FirebirdStatus();
  ~FirebirdStatus();
  FirebirdStatus(const FirebirdStatus&) = delete;
  FirebirdStatus& operator=(const FirebirdStatus&) = delete;

  // What the client calls take.
  Firebird::CheckStatusWrapper* get() { return &wrapper_; }
  bool failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
  // The engine's own text for the error held (lines joined by "\n-"), or "" when there is none.
  std::string text();
  // The error held, as the value that failed calls return.
  ToolError error() { return ToolError::internal(text()); }
  // Forgets the error held, so that the status can serve the next call.
  void clear() { wrapper_.init(); }

 private:
  Firebird::IStatus* raw_;
  Firebird::CheckStatusWrapper wrapper_;
};

}  // namespace tallyra::sim
