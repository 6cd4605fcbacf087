#include "mcp/session.h"

#include <exception>
#include <utility>
#include <vector>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include "mcp/in_flight.h"
#include "mcp/inline_executor.h"
#include "mcp/line_writer.h"
#include "mcp/message.h"
#include "mcp/preset_answers.h"
#include "mcp/protocol_version.h"
#include "mcp/response.h"
#include "mcp/rpc_errors.h"
#include "mcp/standard_answers.h"
#include "mcp/task_tracker.h"

namespace tallyra::mcp {
namespace {

// The notification by which a client withdraws one of its requests.
constexpr const char* kCancelled = "notifications/cancelled";

// What the reading thread and the request tasks share. Each task holds it, so that it outlives
// tasks that serving leaves running at the end.
struct Session {
  Session(Handler& h, const Transport& transport, const asio::any_io_executor& executor)
      : handler(h), presets(h), writer(transport.write, executor) {}

  Handler& handler;
  const PresetAnswers presets;
  LineWriter writer;
  TaskTracker tasks;
  InFlight in_flight;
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
    if (auto preset = session.presets.answer(request.method, request.params, version)) {
      return std::move(*preset);
    }
    if (auto outcome = standard_answer(session.handler, request.method, request.params, version)) {
      return std::move(*outcome);
    }
  } catch (...) {
  }
  return internal_error();
}

// One request, from its decoding to its answer, as a task of its own. `withdrawable` is the
// request's entry among those a client may withdraw (none for the layer's own methods); a
// withdrawn request gets no answer.
asio::awaitable<void> run_request(std::shared_ptr<Session> session, Incoming request,
                                  std::shared_ptr<InFlight::Request> withdrawable) {
  // Withdrawn before it started (the cancellation may have come before its task was bound to it).
  if (withdrawable && withdrawable->withdrawn) co_return;
  RequestContext context;
  context.id = request.id;
  context.method = request.method;
  context.protocol_version = attributed_protocol_version(request.params, session->asked_version);
  context.repeated_params = request.repeated_params;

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
    // A fault in the handler stays with its request: it is answered as an internal error. So is
    // a cancelled wait, whose answer is not written.
    outcome = internal_error();
  }
  if (withdrawable && withdrawable->withdrawn) co_return;
  session->writer.queue_response(request.id, outcome);
}

// The answer to a request that needs no task: one of the layer's preset answers, or one the
// handler gives at once. Nothing when the request must run as a task.
std::optional<Outcome> answer_at_once(Session& session, const Incoming& request) {
  try {
    const std::string version = attributed_protocol_version(request.params, session.asked_version);
    if (is_standard_method(request.method)) {
      return session.presets.answer(request.method, request.params, version);
    }
    if (!session.handler.handles(request.method)) return std::nullopt;
    RequestContext context;
    context.id = request.id;
    context.method = request.method;
    context.protocol_version = version;
    return session.handler.answer_at_once(context, request.params);
  } catch (...) {
    return std::nullopt;  // the task answers it, and answers a fault as an internal error
  }
}

// Starts the task of a request. One that the handler answers runs on a strand of its own with a
// cancellation slot, so that it can be withdrawn; the layer's own answers never wait and run
// plainly on the pool.
void start_request(const std::shared_ptr<Session>& session, Incoming message,
                   const asio::any_io_executor& executor) {
  bool to_handler = false;
  try {
    to_handler = !is_standard_method(message.method) && session->handler.handles(message.method);
  } catch (...) {
    // Asked again inside the task, whose answer to a fault is an internal error.
  }
  // The task's completion only counts it as finished; it runs at once where the task ends.
  if (!to_handler) {
    asio::co_spawn(executor, run_request(session, std::move(message), nullptr),
                   asio::bind_executor(InlineExecutor{},
                                       [session](std::exception_ptr) { session->tasks.finish(); }));
    return;
  }
  std::shared_ptr<InFlight::Request> entry = session->in_flight.add(message.id, executor);
  try {
    asio::co_spawn(entry->strand, run_request(session, std::move(message), entry),
                   asio::bind_cancellation_slot(
                       entry->signal.slot(),
                       asio::bind_executor(InlineExecutor{}, [session, entry](std::exception_ptr) {
                         session->in_flight.remove(entry);
                         session->tasks.finish();
                       })));
  } catch (...) {
    session->in_flight.remove(entry);
    throw;
  }
}

// The id that a cancellation notification names, or nothing.
std::optional<Json> cancelled_request_id(const Incoming& message) {
  if (message.method != kCancelled || !message.params.is_object()) return std::nullopt;
  auto id = message.params.find("requestId");
  if (id == message.params.end() || !(id->is_string() || id->is_number())) return std::nullopt;
  return *id;
}

// Decodes one line of normal operation on a worker thread and starts its task. The task is
// counted in `tasks` by the caller and finished here or when it ends.
void start_line(const std::shared_ptr<Session>& session, const std::string& line,
                const asio::any_io_executor& executor) {
  Incoming message = decode_message(line);
  if (message.kind == Incoming::Kind::kMalformed) {
    session->writer.queue_response(message.id, message.error);
  } else if (message.kind == Incoming::Kind::kRequest) {
    // Answers that never wait are written at once, without a task, and cannot be withdrawn.
    if (std::optional<Outcome> outcome = answer_at_once(*session, message)) {
      session->writer.queue_response(message.id, *outcome);
      session->tasks.finish();
      return;
    }
    try {
      start_request(session, std::move(message), executor);
      return;
    } catch (...) {
    }
  } else if (message.kind == Incoming::Kind::kNotification) {
    // A withdrawn request is cancelled and left unanswered; other notifications and the client's
    // responses get no answer, and nothing reacts to them.
    if (std::optional<Json> id = cancelled_request_id(message)) session->in_flight.withdraw(*id);
  }
  session->tasks.finish();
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
      const bool answered = !std::holds_alternative<RpcError>(outcome);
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

// After the input has ended (or writing failed): waits for the requests in progress within the
// graces, cancelling them after the first; the number left running.
std::size_t wind_down(Session& session, const ServeLimits& limits) {
  if (session.tasks.wait_idle_for(limits.end_grace)) return 0;
  session.in_flight.withdraw_all();
  if (session.tasks.wait_idle_for(limits.cancel_grace)) return 0;
  return session.tasks.in_progress();
}

}  // namespace

ServeEnd serve(Handler& handler, Transport& transport, const asio::any_io_executor& executor,
               const ServeLimits& limits) {
  auto session = std::make_shared<Session>(handler, transport, executor);
  std::optional<std::string> first;
  if (std::optional<ServeEnd> failed = initialise(*session, transport, first)) {
    session->writer.drain();
    return *failed;
  }

  // Normal operation until the input ends or an answer can no longer be written. The lines of a
  // burst go to the workers together: one hand-over wakes one worker, and the tasks it starts
  // there run without further wake-ups (each is still its own task).
  while (!session->writer.failed()) {
    // A client that floods, or stops reading its answers, is held back here: its input waits in
    // the pipe instead of in this process.
    session->tasks.wait_below(limits.max_requests_in_progress);
    session->writer.wait_backlog_below(limits.max_unwritten_bytes);
    if (session->writer.failed()) break;

    std::optional<std::string> line =
        first ? std::exchange(first, std::nullopt) : read_line(transport);
    if (!line) break;
    std::vector<std::string> batch = take_batch(std::move(*line), transport);
    // The batch counts as a task of its own until its gathered answers are queued, so that
    // serving cannot end between the last request finishing and its answer being queued.
    session->tasks.start(batch.size() + 1);
    asio::post(executor, [session, batch = std::move(batch), executor] {
      {
        // The answers of the requests that finish at once leave together.
        LineWriter::Gather gather(session->writer);
        for (const std::string& each : batch) start_line(session, each, executor);
      }
      session->tasks.finish();
    });
  }

  ServeEnd end;
  end.left_running = wind_down(*session, limits);
  if (end.left_running > 0) {
    // What is still unwritten goes with them; a write under way is not waited for.
    session->writer.abandon();
  } else {
    session->writer.drain();
  }
  return end;
}

}  // namespace tallyra::mcp
