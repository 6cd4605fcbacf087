#include "mcp/session.h"

#include <exception>
#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>

#include "mcp/line_writer.h"
#include "mcp/message.h"
#include "mcp/protocol_version.h"
#include "mcp/response.h"
#include "mcp/rpc_errors.h"
#include "mcp/standard_answers.h"
#include "mcp/task_tracker.h"

namespace tallyra::mcp {
namespace {

// What the reading thread and the request tasks share. It lives on `serve`'s stack, which does
// not return before every task has finished.
struct Session {
  Session(Handler& h, const Transport& transport) : handler(h), writer(transport.write_line) {}

  Handler& handler;
  LineWriter writer;
  TaskTracker tasks;
  // The version the client asked for at initialize (empty when it named none). Set once, before
  // the first task starts; a later initialize does not change it.
  std::string asked_version;
};

std::optional<std::string> read_line(Transport& transport) {
  try {
    return transport.read_line();
  } catch (...) {
    return std::nullopt;  // a failing reader ends the input
  }
}

// Answers on the calling thread; false when the transport failed.
bool answer(Session& session, const Json& id, const Outcome& outcome) {
  return session.writer.write(encode_response(id, outcome));
}

Outcome standard_or_internal_error(Session& session, const Incoming& request,
                                   const std::string& version) {
  try {
    if (auto outcome = standard_answer(session.handler, request.method, request.params, version)) {
      return std::move(*outcome);
    }
  } catch (...) {
  }
  return internal_error();
}

// One request, from its decoding to its answer, as a task of its own.
asio::awaitable<void> run_request(Session* session, Incoming request) {
  RequestContext context;
  context.id = request.id;
  context.method = request.method;
  context.protocol_version = attributed_protocol_version(request.params, session->asked_version);

  Outcome outcome = internal_error();
  try {
    if (is_standard_method(request.method)) {
      outcome = standard_or_internal_error(*session, request, context.protocol_version);
    } else if (session->handler.handles(request.method)) {
      outcome = co_await session->handler.handle(context, std::move(request.params));
    } else {
      outcome = method_not_found(request.method);
    }
  } catch (...) {
    // A fault in the handler stays with its request: it is answered as an internal error.
    outcome = internal_error();
  }
  answer(*session, request.id, outcome);
}

void spawn_request(Session& session, Incoming request, const asio::any_io_executor& executor) {
  session.tasks.start();
  try {
    asio::co_spawn(executor, run_request(&session, std::move(request)),
                   [tasks = &session.tasks](std::exception_ptr) { tasks->finish(); });
  } catch (...) {
    session.tasks.finish();
  }
}

// The initialisation phase: answers pings and discovery, ignores notifications and responses,
// answers malformed lines, and ends with the initialize answer. Nothing when it succeeded.
std::optional<ServeEnd> initialise(Session& session, Transport& transport) {
  const ServeEnd write_failed{false, "connection closed: failed to write response"};
  for (;;) {
    std::optional<std::string> line = read_line(transport);
    if (!line) return ServeEnd{false, "connection closed: initialize request"};

    Incoming message = decode_message(*line);
    if (message.kind == Incoming::Kind::kMalformed) {
      if (!answer(session, message.id, message.error)) return write_failed;
      continue;
    }
    if (message.kind != Incoming::Kind::kRequest) continue;

    if (message.method == kInitialize) {
      Outcome outcome = standard_or_internal_error(session, message, "");
      const bool answered = std::holds_alternative<Json>(outcome);
      if (!answer(session, message.id, outcome)) return write_failed;
      if (!answered) continue;  // the server could not present itself; the client may retry
      session.asked_version = requested_protocol_version(message.params);
      return std::nullopt;
    }
    if (message.method == kPing || message.method == kDiscover) {
      std::string version = attributed_protocol_version(message.params, "");
      if (!answer(session, message.id, standard_or_internal_error(session, message, version))) {
        return write_failed;
      }
      continue;
    }
    return ServeEnd{false, "expected initialize request, got `" + message.method + "`"};
  }
}

}  // namespace

ServeEnd serve(Handler& handler, Transport& transport, const asio::any_io_executor& executor) {
  Session session(handler, transport);
  if (std::optional<ServeEnd> failed = initialise(session, transport)) return *failed;

  // Normal operation until the input ends or an answer can no longer be written.
  while (!session.writer.failed()) {
    std::optional<std::string> line = read_line(transport);
    if (!line) break;
    Incoming message = decode_message(*line);
    if (message.kind == Incoming::Kind::kMalformed) {
      answer(session, message.id, message.error);
    } else if (message.kind == Incoming::Kind::kRequest) {
      spawn_request(session, std::move(message), executor);
    }
    // Notifications and the client's responses get no answer, and nothing reacts to them.
  }
  session.tasks.wait_idle();
  return ServeEnd{};
}

}  // namespace tallyra::mcp
