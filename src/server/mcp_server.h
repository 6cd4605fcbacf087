// The object the MCP layer serves: the COM worker's handle and the tool registry, shared read-only
// by every request task for the life of the service.
#pragma once

#include <string>

#include "mcp/handler.h"
#include "server/tool_registry.h"
#include "tallyr/com_worker.h"

namespace tallyra {

class McpServer final : public mcp::Handler {
 public:
  McpServer(ComWorker com_worker, ToolRegistry registry)
      : com_worker_(std::move(com_worker)), registry_(std::move(registry)) {}

  const ComWorker& com_worker() const { return com_worker_; }
  const ToolRegistry& registry() const { return registry_; }

  mcp::ServerInfo server_info() const override;
  bool handles(const std::string& method) const override;
  asio::awaitable<mcp::Outcome> handle(const mcp::RequestContext& context, Json params) override;

 private:
  ComWorker com_worker_;
  ToolRegistry registry_;
};

}  // namespace tallyra
