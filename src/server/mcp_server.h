// The object the MCP layer serves: the COM worker's handle and the tool registry, shared read-only
// by every request task for the life of the service.
#pragma once

#include <optional>
#include <string>

#include "mcp/handler.h"
#include "server/tool_registry.h"
#include "tallyr/com_worker.h"

namespace tallyra {

class McpServer final : public mcp::Handler {
 public:
  // Writes the tool listings once: the registry does not change while serving.
  McpServer(ComWorker com_worker, ToolRegistry registry);

  const ComWorker& com_worker() const { return com_worker_; }
  const ToolRegistry& registry() const { return registry_; }

  mcp::ServerInfo server_info() const override;
  bool handles(const std::string& method) const override;
  asio::awaitable<mcp::Outcome> handle(const mcp::RequestContext& context, Json params) override;
  // The tools/list answer, written once.
  std::optional<mcp::Outcome> answer_at_once(const mcp::RequestContext& context,
                                             const Json& params) const override;

 private:
  ComWorker com_worker_;
  ToolRegistry registry_;
  // The answers to tools/list, without and with the cache hints; nothing when a listing cannot be
  // written as text (it is then made, and refused, at each request as before).
  std::optional<mcp::EncodedResult> listing_;
  std::optional<mcp::EncodedResult> listing_with_hints_;
};

}  // namespace tallyra
