// Exports handed to the export threads: more at once than there are threads, and a rendering that
// throws.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "export/browser_turns.h"
#include "export/off_thread.h"
#include "page_fixtures.h"
#include "platform/paths.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

// The export as a tool's task awaits it (optional only because asio's futures need a value that
// can be made empty).
asio::awaitable<std::optional<ExportOutcome>> awaited(ExportDocument document,
                                                      std::function<ExportSystem()> system) {
  co_return co_await render_off_thread(std::move(document), false, std::move(system));
}

// Starts the export on `server`, as a tool's task would, and gives its outcome.
std::future<std::optional<ExportOutcome>> start_export(asio::thread_pool& server,
                                                       ExportDocument document,
                                                       std::function<ExportSystem()> system) {
  return asio::co_spawn(server, awaited(std::move(document), std::move(system)), asio::use_future);
}

TEST(OffThread, MoreExportsThanThreadsAllAnswer) {
  test_support::ScratchFolder scratch;
  test_support::ScopedEnv tmpdir("TMPDIR");
  tmpdir.set(platform::display_path(scratch.path()));
  const fs::path documents = scratch.path() / "Documents";
  // No browser: each export saves its page, under a name of its own.
  const auto system = [documents] {
    ExportSystem here;
    here.documents = documents;
    return here;
  };
  asio::thread_pool server(2);
  const std::size_t count = 2 * default_browsers_at_once() + 1;
  std::vector<std::future<std::optional<ExportOutcome>>> exports;
  for (std::size_t i = 0; i < count; ++i) {
    ExportDocument document = export_test::journal();
    document.header["DOCNO"] = "JV-" + std::to_string(i);
    exports.push_back(start_export(server, std::move(document), system));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const ExportOutcome outcome = exports[i].get().value();
    ASSERT_TRUE(outcome.ok()) << outcome.error().text();
    EXPECT_EQ(outcome.value()["format"], "html");
    EXPECT_TRUE(fs::exists(fs::path(outcome.value()["path"].get<std::string>()))) << i;
  }
  server.join();
}

TEST(OffThread, RenderingThatThrowsIsTheExportsFailure) {
  asio::thread_pool server(1);
  const auto system = []() -> ExportSystem { throw std::runtime_error("no Documents folder"); };
  const ExportOutcome outcome = start_export(server, export_test::journal(), system).get().value();
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().text(), "Export failed: no Documents folder");
  server.join();
}

}  // namespace
}  // namespace tallyra
