// An in-memory transport, a configurable handler and a runner for serve(), shared by the session
// tests.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <asio/thread_pool.hpp>

#include "common/json.h"
#include "mcp/handler.h"
#include "mcp/session.h"

namespace tallyra::mcp {

// Input lines from a queue; output lines captured. Writes may come from any thread.
class MemoryTransport {
 public:
  explicit MemoryTransport(std::vector<std::string> input) : input_(std::move(input)) {}

  Transport transport() {
    Transport t;
    t.read_line = [this]() -> std::optional<std::string> {
      if (next_ >= input_.size()) {
        if (!endless) return std::nullopt;
        ++next_;
        return std::string(R"({"jsonrpc":"2.0","id":"more","method":"ping"})");
      }
      return input_[next_++];
    };
    t.line_ready = [this] { return (endless || next_ < input_.size()) && batch_reads; };
    t.write = [this](std::span<const std::string_view> parts) {
      // The parts of one write make one stream; a message may be split between them.
      std::string joined;
      for (const std::string_view part : parts) joined.append(part);
      std::string_view bytes = joined;
      if (fail_writes) return false;
      // Whole messages only, each followed by its line feed.
      EXPECT_TRUE(!bytes.empty() && bytes.back() == '\n');
      while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        const std::string_view line = bytes.substr(0, feed);
        {
          std::lock_guard lock(mutex_);
          output_.emplace_back(line);
        }
        if (on_write) on_write(line);
        bytes.remove_prefix(feed == std::string_view::npos ? bytes.size() : feed + 1);
      }
      return true;
    };
    return t;
  }

  std::vector<std::string> output() const {
    std::lock_guard lock(mutex_);
    return output_;
  }
  std::size_t lines_read() const { return next_; }  // only for the reading thread

  std::atomic<bool> fail_writes = false;
  bool batch_reads = true;                         // lines after the first count as already at hand
  bool endless = false;                            // after the input, pings without end
  std::function<void(std::string_view)> on_write;  // called after a line is captured

 private:
  std::vector<std::string> input_;
  std::size_t next_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> output_;
};

using HandleFn = std::function<asio::awaitable<Outcome>(const RequestContext&, Json)>;

// By default echoes what it was asked: {"method":..,"version":..,"params":..}.
class FakeHandler : public Handler {
 public:
  FakeHandler() {
    info.protocol_version = "2026-07-28";
    info.capabilities = Json::parse(R"({"tools":{}})");
    info.name = "demo";
    info.version = "1.2.3";
    info.instructions = "Use the tools.\nAsk first.\n";
    on_handle = [](const RequestContext& context, Json params) -> asio::awaitable<Outcome> {
      Json echo = Json::object();
      echo["method"] = context.method;
      echo["version"] = context.protocol_version;
      echo["params"] = std::move(params);
      co_return echo;
    };
  }

  ServerInfo server_info() const override { return info; }
  bool handles(const std::string& method) const override { return methods.count(method) > 0; }
  asio::awaitable<Outcome> handle(const RequestContext& context, Json params) override {
    return on_handle(context, std::move(params));
  }
  std::optional<Outcome> answer_at_once(const RequestContext& context,
                                        const Json& params) const override {
    if (!on_at_once) return std::nullopt;
    return on_at_once(context, params);
  }

  ServerInfo info;
  std::set<std::string> methods = {"tools/list", "tools/call"};
  HandleFn on_handle;
  // Unset: nothing is answered at once.
  std::function<std::optional<Outcome>(const RequestContext&, const Json&)> on_at_once;
};

// Checks that a line is one compact JSON-RPC 2.0 response with its members in order.
inline void expect_response_line(const std::string& line) {
  SCOPED_TRACE(line);
  Json json = Json::parse(line, nullptr, false);
  ASSERT_FALSE(json.is_discarded());
  ASSERT_TRUE(json.is_object());
  std::vector<std::string> keys;
  for (auto& [key, value] : json.items()) keys.push_back(key);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "jsonrpc");
  EXPECT_EQ(keys[1], "id");
  EXPECT_TRUE(keys[2] == "result" || keys[2] == "error");
  EXPECT_EQ(json["jsonrpc"], "2.0");
  const Json& id = json["id"];
  EXPECT_TRUE(id.is_string() || id.is_number() || id.is_null());
  if (keys[2] == "error") {
    std::vector<std::string> error_keys;
    for (auto& [key, value] : json["error"].items()) error_keys.push_back(key);
    std::vector<std::string> plain = {"code", "message"};
    std::vector<std::string> with_data = {"code", "message", "data"};
    EXPECT_TRUE(error_keys == plain || error_keys == with_data);
    EXPECT_TRUE(json["error"]["code"].is_number_integer());
    EXPECT_TRUE(json["error"]["message"].is_string());
  }
  EXPECT_EQ(json.dump(-1, ' ', false), line) << "not compact, or not in the writer's form";
}

struct SessionRun {
  ServeEnd end;
  std::vector<std::string> output;  // as it stood when serve returned
};

// Serves `transport` on a pool of `threads` workers; checks every written line.
inline SessionRun run_session(FakeHandler& handler, MemoryTransport& memory,
                              std::size_t threads = 2, const ServeLimits& limits = {}) {
  asio::thread_pool pool(threads);
  Transport transport = memory.transport();
  SessionRun run;
  run.end = serve(handler, transport, pool.get_executor(), limits);
  run.output = memory.output();
  pool.join();
  for (const std::string& line : run.output) expect_response_line(line);
  return run;
}

inline SessionRun run_session(FakeHandler& handler, std::vector<std::string> input,
                              std::size_t threads = 2) {
  MemoryTransport memory(std::move(input));
  return run_session(handler, memory, threads);
}

// An initialize request asking for `version`.
inline std::string initialize_request(const std::string& version, int id = 0) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"initialize","params":{"protocolVersion":")" + version +
         R"(","capabilities":{},"clientInfo":{"name":"client","version":"9"}}})";
}

// The fake handler's initialize answer carrying `version`.
inline std::string initialize_answer(const std::string& version, int id = 0) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"result":{"protocolVersion":")" +
         version +
         R"(","capabilities":{"tools":{}},"serverInfo":{"name":"demo","version":"1.2.3"},)"
         R"("instructions":"Use the tools.\nAsk first.\n"}})";
}

}  // namespace tallyra::mcp
