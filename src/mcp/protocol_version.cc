/*
 * Keeps the known versions in one static list, oldest first, and derives from it the version an
 * initialize answer agrees and the version a request is attributed. Params that are not objects,
 * or that hold non-text values, fall back to the empty or the asked version.
 */
#include "mcp/protocol_version.h"

#include <algorithm>
#include <vector>

#include "mcp/handler.h"

namespace tallyra::mcp {

const std::vector<std::string>& known_protocol_versions() {
  static const std::vector<std::string> versions = {"2024-11-05", "2025-03-26", "2025-06-18",
                                                    "2025-11-25", "2026-07-28"};
  return versions;
}

std::string requested_protocol_version(const Json& params) {
  if (!params.is_object()) return "";
  auto it = params.find("protocolVersion");
  if (it == params.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

std::string negotiate_protocol_version(std::string_view requested) {
  const std::vector<std::string>& known = known_protocol_versions();
  // Every known version but the newest is agreed as asked; the newest itself is not offered.
  auto older_end = known.end() - 1;
  if (std::find(known.begin(), older_end, requested) != older_end) return std::string(requested);
  // The fallback is the entry just before the newest, for unknown versions and for the newest one
  // alike.
  return *(older_end - 1);
}

std::string attributed_protocol_version(const Json& params, const std::string& asked) {
  if (params.is_object()) {
    auto meta = params.find("_meta");
    if (meta != params.end() && meta->is_object()) {
      auto stated = meta->find(kProtocolVersionMetaKey);
      if (stated != meta->end() && stated->is_string()) return stated->get<std::string>();
    }
  }
  return asked;
}

bool is_at_least(std::string_view version, std::string_view floor) { return version >= floor; }

}  // namespace tallyra::mcp
