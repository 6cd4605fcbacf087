/*
 * Wraps a status object from the master interface for the client calls, disposing of it
 * afterwards, and formats any held error as text.
 */
#include "sim/db/firebird_status.h"

#include <vector>

#include "sim/db/firebird_env.h"

namespace tallyra::sim {

FirebirdStatus::FirebirdStatus() : raw_(firebird_master()->getStatus()), wrapper_(raw_) {}

FirebirdStatus::~FirebirdStatus() { raw_->dispose(); }

std::string FirebirdStatus::text() {
  if (!failed()) return "";
  // Messages longer than 8191 characters are cut, and the last byte is forced to zero so the text
  // always ends.
  std::vector<char> buffer(8192);
  firebird_master()->getUtilInterface()->formatStatus(
      buffer.data(), static_cast<unsigned>(buffer.size() - 1), &wrapper_);
  buffer.back() = '\0';
  return std::string(buffer.data());
}

}  // namespace tallyra::sim
