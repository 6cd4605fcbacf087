#include "server/mcp_server.h"

#include "server/dispatch.h"
#include "server/server_info.h"

namespace tallyra {

mcp::ServerInfo McpServer::server_info() const { return tallyra::server_info(); }

bool McpServer::handles(const std::string& method) const {
  return method == "tools/call" || method == "tools/list";
}

asio::awaitable<mcp::Outcome> McpServer::handle(const mcp::RequestContext& context, Json params) {
  if (context.method == "tools/list") co_return handle_tool_list(registry_, context);
  co_return co_await handle_tool_call(*this, registry_, std::move(params));
}

}  // namespace tallyra
