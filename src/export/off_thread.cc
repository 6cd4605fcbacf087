#include "export/off_thread.h"

#include <exception>
#include <memory>
#include <utility>

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include "export/browser_turns.h"

namespace tallyra {
namespace {

// The threads every export of this process runs on, as many as browsers print at once, so that an
// export that starts finds a browser turn free. Made on first use and never destroyed: leaving the
// process joins no thread of theirs. (Serving still waits for the answers it awaits, as before.)
asio::thread_pool& export_threads() {
  static auto* threads = new asio::thread_pool(default_browsers_at_once());
  return *threads;
}

ExportOutcome render_guarded(ExportDocument document, bool open,
                             const std::function<ExportSystem()>& system) {
  try {
    return render_export_file(std::move(document), open, system());
  } catch (const std::exception& e) {
    return export_failure(std::string("Export failed: ") + e.what());
  }
}

struct StartRendering {
  template <typename Handler>
  void operator()(Handler handler, ExportDocument document, bool open,
                  std::function<ExportSystem()> system) const {
    // The executor's work count stays up until the answer is posted, so the server's pool does
    // not wind down under a waiting task.
    auto executor = asio::prefer(asio::get_associated_executor(handler),
                                 asio::execution::outstanding_work.tracked);
    struct State {
      Handler handler;
      ExportDocument document;
      std::function<ExportSystem()> system;
    };
    auto state =
        std::make_shared<State>(State{std::move(handler), std::move(document), std::move(system)});
    auto answer = [executor](std::shared_ptr<State> done, ExportOutcome outcome) {
      asio::post(executor, [done = std::move(done), outcome = std::move(outcome)]() mutable {
        std::move(done->handler)(std::move(outcome));
      });
    };
    try {
      asio::post(export_threads(), [answer, state, open]() mutable {
        ExportOutcome outcome = render_guarded(std::move(state->document), open, state->system);
        answer(std::move(state), std::move(outcome));
      });
    } catch (const std::exception& e) {
      answer(std::move(state), export_failure(std::string("Export failed: ") + e.what()));
    }
  }
};

}  // namespace

asio::awaitable<ExportOutcome> render_off_thread(ExportDocument document, bool open,
                                                 std::function<ExportSystem()> system) {
  return asio::async_initiate<const asio::use_awaitable_t<>, void(ExportOutcome)>(
      StartRendering{}, asio::use_awaitable, std::move(document), open, std::move(system));
}

}  // namespace tallyra
