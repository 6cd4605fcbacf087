// Running the blocking part of an export (writing files, waiting for the browser) on a thread of
// its own, so that no worker of the server waits with it.
#pragma once

#include <functional>

#include <asio/awaitable.hpp>

#include "export/export_document.h"
#include "export/render.h"

namespace tallyra {

// `render_export_file` on a new thread, with the machine's parts that `system` gives there; the
// awaiting task resumes on its own executor with the outcome. Once started the rendering runs to
// its end, even when nobody awaits it any more. A rendering that could not be started or that threw
// gives the failure "Export failed: {}".
asio::awaitable<ExportOutcome> render_off_thread(ExportDocument document, bool open,
                                                 std::function<ExportSystem()> system);

}  // namespace tallyra
