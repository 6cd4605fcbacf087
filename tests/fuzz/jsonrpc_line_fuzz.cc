// Fuzz target: bytes from the client, split into lines and each line decoded and answered the way
// the MCP layer does it before a request reaches a tool. Checks that every answer is one line of
// JSON, that our reader builds the value the library's reader builds, and that the line reader
// loses and adds no byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <asio/awaitable.hpp>

#include "common/json.h"
#include "mcp/handler.h"
#include "mcp/json_text.h"
#include "mcp/line_reader.h"
#include "mcp/message.h"
#include "mcp/nesting.h"
#include "mcp/protocol_version.h"
#include "mcp/response.h"
#include "mcp/rpc_errors.h"
#include "mcp/standard_answers.h"

namespace {

using namespace tallyra;
using namespace tallyra::mcp;

// Presents itself and handles nothing: every other method is the layer's own business here.
class QuietHandler final : public Handler {
 public:
  ServerInfo server_info() const override {
    return ServerInfo{"2025-06-18", Json{{"tools", Json::object()}}, "fuzz", "0.0", "none"};
  }
  bool handles(const std::string&) const override { return false; }
  asio::awaitable<Outcome> handle(const RequestContext&, Json) override {
    co_return internal_error();
  }
};

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void check_answer(const std::string& line) {
  require(line.find('\n') == std::string::npos, "an answer holds a line feed");
  require(Json::accept(line), "an answer is not JSON");
  const Json answer = Json::parse(line);
  require(answer.is_object() && answer.value("jsonrpc", "") == "2.0", "an answer is not JSON-RPC");
}

// Our one-pass reader builds the value the library's own reader builds (a -0 aside, which equals
// the library's 0), and notes a repeated key only in a value that has one.
void check_reading(const std::string& line) {
  if (nests_deeper_than(line, kMaxJsonDepth)) return;
  RepeatedKeys repeated;
  const Json ours = parse_json(line, &repeated);
  const Json theirs = Json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  require(ours.is_discarded() == theirs.is_discarded(), "the readers disagree on what is JSON");
  if (!ours.is_discarded()) require(ours == theirs, "the readers built different values");
  require(!repeated.in_params || !ours.is_discarded(),
          "a repeated key noted in a text that is not JSON");
  require(!repeated.outside_arguments || repeated.in_params,
          "a repeated key noted outside the arguments but not in the params");
}

void handle_line(const Handler& handler, const std::string& line, std::string& asked) {
  check_reading(line);
  Incoming message = decode_message(line);
  switch (message.kind) {
    case Incoming::Kind::kBlank:
    case Incoming::Kind::kResponse:
      return;
    case Incoming::Kind::kMalformed:
      check_answer(encode_response(message.id, message.error));
      return;
    case Incoming::Kind::kNotification:
    case Incoming::Kind::kRequest:
      break;
  }
  const std::string version = attributed_protocol_version(message.params, asked);
  (void)is_at_least(version, "2026-07-28");
  if (message.method == kInitialize) {
    asked = requested_protocol_version(message.params);
    (void)negotiate_protocol_version(asked);
  }
  if (message.kind != Incoming::Kind::kRequest) return;
  Outcome outcome = method_not_found(message.method);
  if (is_standard_method(message.method)) {
    std::optional<Outcome> standard =
        standard_answer(handler, message.method, message.params, version);
    require(standard.has_value(), "a standard method without a standard answer");
    outcome = std::move(*standard);
  }
  check_answer(encode_response(message.id, outcome));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Small reads, so that lines are put together across reads.
  std::size_t offset = 0;
  LineReader reader(
      [&](char* buffer, std::size_t room) {
        const std::size_t n = std::min(room, input.size() - offset);
        std::memcpy(buffer, input.data() + offset, n);
        offset += n;
        return n;
      },
      7);

  static const QuietHandler handler;
  std::string asked;
  std::string joined;
  bool first = true;
  while (std::optional<std::string> line = reader.next_line()) {
    if (!first) joined += '\n';
    first = false;
    joined += *line;
    handle_line(handler, *line, asked);
  }
  if (!input.empty() && input.back() == '\n') joined += '\n';
  require(joined == input, "the line reader changed the bytes");
  return 0;
}
