// What a server built on the MCP layer supplies: its information for the handshake, and a handler
// for the methods it implements itself. The layer knows nothing of Tallyra.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "mcp/json_text.h"

namespace tallyra::mcp {

// A JSON-RPC error answer.
struct RpcError {
  int code = 0;
  std::string message;
  std::optional<Json> data;
};

// A result already written as compact JSON text, placed in the response as it is: an answer that
// never changes, written once and shared, or a large result written straight as text.
struct EncodedResult {
  std::shared_ptr<const std::string> json;
};

// What a method answers: its result (as a value or as text), or a JSON-RPC error.
using Outcome = std::variant<Json, RpcError, EncodedResult>;

// The server information record of the handshake.
struct ServerInfo {
  std::string protocol_version;  // the version the server states as its own
  Json capabilities;             // e.g. {"tools":{}}
  std::string name;
  std::string version;
  std::string instructions;
};

// One request as the handler sees it.
struct RequestContext {
  Json id;             // the request id, as sent
  std::string method;  // as sent
  // The protocol version attributed to the request: the one its params._meta states under
  // "io.modelcontextprotocol/protocolVersion", else the one the client asked for at initialize;
  // empty when neither exists.
  std::string protocol_version;
  // The keys the request's params give twice, in any object of theirs. A method that reads its
  // params from the text refuses such a request rather than guess.
  RepeatedKeys repeated_params;
};

class Handler {
 public:
  virtual ~Handler() = default;

  // Called for every initialize and discovery request; a fresh record each time.
  virtual ServerInfo server_info() const = 0;

  // True for the methods the handler answers itself (for this server: tools/list, tools/call).
  // Every other method gets the layer's standard answer.
  virtual bool handles(const std::string& method) const = 0;

  // Answers one request of a method that `handles` accepted; runs inside the request's own task on
  // the worker pool. `params` is the request's params (null when absent). It waits by suspending
  // (co_await) and never blocks its worker thread: requests that arrive together start one after
  // another on one worker, each running until it first waits.
  virtual asio::awaitable<Outcome> handle(const RequestContext& context, Json params) = 0;

  // The answer to a request of a method that `handles` accepted when it is known at once and
  // never changes (for this server: tools/list); the request is then answered as soon as it is
  // read, without a task of its own. Nothing for a request that `handle` must answer.
  virtual std::optional<Outcome> answer_at_once(const RequestContext& /*context*/,
                                                const Json& /*params*/) const {
    return std::nullopt;
  }
};

// The protocol versions the layer knows, oldest first.
const std::vector<std::string>& known_protocol_versions();

}  // namespace tallyra::mcp
