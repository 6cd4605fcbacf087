/*
 * Writes the server information as the initialize or discovery result. Both put their version
 * members first and then share one helper for capabilities, serverInfo and instructions.
 */
#include "mcp/server_info_json.h"

#include <string>
#include <utility>

namespace tallyra::mcp {
namespace {

// Appends the members after "protocolVersion" (and "supportedVersions") to `result`.
void append_record(const ServerInfo& info, Json& result) {
  // A record with null capabilities still gets an empty object here, never null.
  result["capabilities"] = info.capabilities.is_null() ? Json::object() : info.capabilities;
  Json implementation = Json::object();
  implementation["name"] = info.name;
  implementation["version"] = info.version;
  result["serverInfo"] = std::move(implementation);
  if (!info.instructions.empty()) result["instructions"] = info.instructions;
}

}  // namespace

Json initialize_result(const ServerInfo& info, std::string_view protocol_version) {
  Json result = Json::object();
  result["protocolVersion"] = std::string(protocol_version);
  append_record(info, result);
  return result;
}

Json discover_result(const ServerInfo& info) {
  Json result = Json::object();
  result["protocolVersion"] = info.protocol_version;
  result["supportedVersions"] = known_protocol_versions();
  append_record(info, result);
  return result;
}

}  // namespace tallyra::mcp
