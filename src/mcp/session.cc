#include "mcp/session.h"

#include <exception>
#include <utility>
#include <vector>

#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include "mcp/inline_executor.h"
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
  Session(Handler& h, const Transport& transport, const asio::any_io_executor& executor)
      : handler(h), writer(transport.write, executor) {}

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
  return session.writer.write_now(encode_response(id, outcome));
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
  session->writer.queue(encode_response(request.id, outcome));
}

// Decodes one line of normal operation on a worker thread and starts its task. The task is
// counted in `tasks` by the caller and finished here or when it ends.
void start_line(Session& session, const std::string& line, const asio::any_io_executor& executor) {
  Incoming message = decode_message(line);
  if (message.kind == Incoming::Kind::kMalformed) {
    session.writer.queue(encode_response(message.id, message.error));
  } else if (message.kind == Incoming::Kind::kRequest) {
    try {
      // The task's completion only counts it as finished; it runs at once where the task ends.
      asio::co_spawn(
          executor, run_request(&session, std::move(message)),
          asio::bind_executor(InlineExecutor{},
                              [tasks = &session.tasks](std::exception_ptr) { tasks->finish(); }));
      return;
    } catch (...) {
    }
  }
  // Notifications and the client's responses get no answer, and nothing reacts to them.
  session.tasks.finish();
}

// Reads the lines that are already at hand behind `first`, without waiting for more input, so
// that a burst of requests is handed to the workers in one piece.
std::vector<std::string> take_batch(std::string first, Transport& transport) {
  constexpr std::size_t kMaxBatch = 128;
  std::vector<std::string> batch;
  batch.push_back(std::move(first));
  while (batch.size() < kMaxBatch && transport.line_ready && transport.line_ready()) {
    std::optional<std::string> line = read_line(transport);
    if (!line) break;
    batch.push_back(std::move(*line));
  }
  return batch;
}

// The initialisation phase: answers pings and discovery, ignores notifications and responses,
// answers malformed lines, and ends with the initialize answer. A client of the stateless protocol
// (2026-07-28 and later) sends no initialize: each of its requests states its version, and the
// first other request that does so ends the phase and is left in `first` for normal operation.
// Nothing when it succeeded.
std::optional<ServeEnd> initialise(Session& session, Transport& transport,
                                   std::optional<std::string>& first) {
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
    if (is_at_least(attributed_protocol_version(message.params, ""), "2026-07-28")) {
      first = std::move(*line);
      return std::nullopt;
    }
    return ServeEnd{false, "expected initialize request, got `" + message.method + "`"};
  }
}

}  // namespace

ServeEnd serve(Handler& handler, Transport& transport, const asio::any_io_executor& executor) {
  Session session(handler, transport, executor);
  std::optional<std::string> first;
  if (std::optional<ServeEnd> failed = initialise(session, transport, first)) {
    session.writer.drain();
    return *failed;
  }

  // Normal operation until the input ends or an answer can no longer be written. The lines of a
  // burst go to the workers together: one hand-over wakes one worker, and the tasks it starts
  // there run without further wake-ups (each is still its own task).
  while (!session.writer.failed()) {
    std::optional<std::string> line =
        first ? std::exchange(first, std::nullopt) : read_line(transport);
    if (!line) break;
    std::vector<std::string> batch = take_batch(std::move(*line), transport);
    // The batch counts as a task of its own until its gathered answers are queued, so that
    // serving cannot end between the last request finishing and its answer being queued.
    session.tasks.start(batch.size() + 1);
    asio::post(executor, [&session, batch = std::move(batch), executor] {
      {
        // The answers of the requests that finish at once leave together.
        LineWriter::Gather gather(session.writer);
        for (const std::string& each : batch) start_line(session, each, executor);
      }
      session.tasks.finish();
    });
  }
  session.tasks.wait_idle();
  session.writer.drain();
  return ServeEnd{};
}

}  // namespace tallyra::mcp
