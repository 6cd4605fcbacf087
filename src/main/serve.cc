#include "main/serve.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>

#include <asio/thread_pool.hpp>

#include "log/log.h"
#include "main/build_server.h"
#include "mcp/session.h"
#include "platform/env.h"
#include "platform/process.h"
#include "tallyr/read_budget.h"
#include "text/unicode.h"

namespace tallyra {
namespace {

// The setting as a positive whole number, or nothing.
std::optional<unsigned> positive_setting(const char* name) {
  if (auto setting = platform::env_get(name)) {
    const std::string_view text = text::trim(*setting);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && value > 0) return value;
  }
  return std::nullopt;
}

}  // namespace

unsigned worker_thread_count() {
  if (auto count = positive_setting("TALLYR_WORKER_THREADS")) return *count;
  return platform::logical_cpu_count();
}

Status serve(bool allow_write, bool allow_delete) {
  if (auto limit = positive_setting("TALLYR_READ_TIME_LIMIT_MS")) {
    set_read_budget(std::chrono::milliseconds(*limit));
  }
  std::unique_ptr<asio::thread_pool> pool;
  try {
    pool = std::make_unique<asio::thread_pool>(worker_thread_count());
  } catch (const std::exception& e) {
    return ToolError::internal(e.what());
  }

  ComWorker com_worker = spawn_com_worker();
  std::unique_ptr<McpServer> server =
      build_server(std::move(com_worker), allow_write, allow_delete);

  mcp::Transport transport = mcp::stdio_transport();
  const mcp::ServeEnd end = mcp::serve(*server, transport, pool->get_executor());

  if (end.left_running > 0) {
    // The client has gone and some requests did not end in time (a statement still on its first
    // row cannot be interrupted). A write in progress is let finish; nothing else is waited for.
    server->com_worker().close_for_exit();
    write_log(LogLevel::kInfo, "input closed with unfinished requests (" +
                                   std::to_string(end.left_running) +
                                   "); leaving without their answers");
    std::_Exit(0);
  }
  // The requests still in progress were answered before serve returned; stop the workers.
  pool->join();
  if (!end.ok) return ToolError::internal(end.error);
  return Ok{};
}

}  // namespace tallyra
