/*
 * Holds a status from the Firebird master interface, disposes it on destruction, and formats a
 * failure as text of at most 8191 characters.
 */
#include "sim/db/status.h"

#include <vector>

#include "sim/db/firebird_env.h"

namespace tallyra::sim {

Status::Status() : raw_(firebird_master()->getStatus()), wrapper_(raw_) {}

Status::~Status() { raw_->dispose(); }

std::string Status::text() {
  if (!failed()) return "";
  std::vector<char> buffer(8192);
  firebird_master()->getUtilInterface()->formatStatus(
      buffer.data(), static_cast<unsigned>(buffer.size() - 1), &wrapper_);
  buffer.back() = '\0';
  return std::string(buffer.data());
}

}  // namespace tallyra::sim
