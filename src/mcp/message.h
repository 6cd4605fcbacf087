// Decoding one line of the transport into a JSON-RPC 2.0 message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "mcp/handler.h"

namespace tallyra::mcp {

struct Incoming {
  enum class Kind {
    kBlank,         // an empty or blank line: ignored
    kRequest,       // a method call with an id: answered
    kNotification,  // a method call without an id: never answered
    kResponse,      // the client's answer to a request of ours: ignored
    kMalformed,     // not JSON, not a JSON-RPC 2.0 message, or nested too deeply: answered
                    // with `error`
  };

  Kind kind = Kind::kBlank;
  // kRequest: the id as sent. kMalformed: the id to answer with; null when none can be read.
  Json id;
  std::string method;  // kRequest, kNotification
  Json params;         // kRequest, kNotification: the params; null when absent
  // kRequest, kNotification: the keys the params give twice, in any object of theirs (the later
  // value is the one in `params`).
  RepeatedKeys repeated_params;
  RpcError error;  // kMalformed: -32700 Parse error or -32600 Invalid Request
};

// Decodes one line (without its line feed; a trailing carriage return is tolerated). The line must
// be UTF-8 JSON holding one JSON-RPC 2.0 object; batches are not accepted. A line whose arrays
// and objects nest deeper than kMaxJsonDepth is an invalid request (id null; a parse error when it
// is not JSON either), refused before any value is built. Safe on any bytes: this is the whole of a
// line's handling up to the request.
Incoming decode_message(std::string_view line);

}  // namespace tallyra::mcp
