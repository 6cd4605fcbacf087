// Running the blocking part of an export (writing files, waiting for the browser) on the export
// threads, so that no worker of the server waits with it.
#pragma once

#include <functional>

#include <asio/awaitable.hpp>

#include "export/export_document.h"
#include "export/render.h"

namespace tallyra {

// `render_export_file` on one of the export threads, with the machine's parts that `system` gives
// there; the awaiting task resumes on its own executor with the outcome. There are as many export
// threads as browsers print at once (default_browsers_at_once); an export beyond them waits for a
// thread, and its browser's time limit starts only when its browser does. Once started the
// rendering runs to its end, even when nobody awaits it any more. A rendering that could not be
// started or that threw gives the failure "Export failed: {}".
asio::awaitable<ExportOutcome> render_off_thread(ExportDocument document, bool open,
                                                 std::function<ExportSystem()> system);

}  // namespace tallyra
