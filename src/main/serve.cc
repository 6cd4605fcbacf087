#include "main/serve.h"

#include <charconv>
#include <exception>
#include <memory>

#include <asio/thread_pool.hpp>

#include "main/build_server.h"
#include "mcp/session.h"
#include "platform/env.h"
#include "platform/process.h"
#include "text/unicode.h"

namespace tallyra {

unsigned worker_thread_count() {
  if (auto setting = platform::env_get("TALLYR_WORKER_THREADS")) {
    const std::string_view text = text::trim(*setting);
    unsigned count = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (ec == std::errc() && end == text.data() + text.size() && count > 0) return count;
  }
  return platform::logical_cpu_count();
}

Status serve(bool allow_write, bool allow_delete) {
  std::unique_ptr<asio::thread_pool> pool;
  try {
    pool = std::make_unique<asio::thread_pool>(worker_thread_count());
  } catch (const std::exception& e) {
    return ToolError::message(e.what());
  }

  ComWorker com_worker = spawn_com_worker();
  std::unique_ptr<McpServer> server =
      build_server(std::move(com_worker), allow_write, allow_delete);

  mcp::Transport transport = mcp::stdio_transport();
  const mcp::ServeEnd end = mcp::serve(*server, transport, pool->get_executor());

  // The requests still in progress were answered before serve returned; stop the workers.
  pool->join();
  if (!end.ok) return ToolError::message(end.error);
  return Ok{};
}

}  // namespace tallyra
