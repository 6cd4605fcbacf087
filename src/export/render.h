// Saving a read document for the user: its page printed to PDF by a headless browser in the
// Documents folder's "Tallyra Connector" folder, the page itself when no PDF comes out, and the
// saved file opened when asked.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "export/browser_turns.h"
#include "export/export_document.h"

namespace tallyra {

// What the export needs of the machine, so that tests can stand in for each part.
struct ExportSystem {
  std::filesystem::path documents;  // the folder under which "Tallyra Connector" is made
  // The browsers to try in order; the first that is a regular file (not a folder nor a link) runs.
  std::vector<std::filesystem::path> browsers;
  // Arguments the browser needs here besides the printing ones (Linux as root: --no-sandbox).
  std::vector<std::string> browser_flags;
  // The browser is stopped this long after its own start (the wait for a turn does not count).
  std::chrono::milliseconds time_limit{45'000};
  std::function<void(const std::filesystem::path&)> open_file;  // opens the saved file
  // The turns the browsers take, so that only a few print at once; null: no limit.
  BrowserTurns* browser_turns = nullptr;
};

// This machine's: the Documents folder (the desktop's, else the home folder's Documents, else the
// temporary folder); Windows: Edge from the App Paths registry entry, the Program Files and local
// application folders, then its two usual places; Linux: Debian's chromium; the desktop's opener;
// the turns that all exports of this process share.
ExportSystem system_export();

// The answer of an export: the ExportResult object {"saved","format","path","note"}, or its
// failure.
using ExportOutcome = Result<Json>;

// An export that failed, with the text the client reads.
ToolError export_failure(std::string text);

// Writes the page into a private temporary folder of this export alone, has the first browser
// found print it once it has a turn, and moves the PDF into place; without a browser, or when it
// gives no PDF within the time limit, the page itself is saved as "{stem}.html" instead. The
// browser keeps everything of its own in that folder too (its profile, crash dumps, and its
// temporary folder, where it makes its org.chromium.* folders), so removing the folder at the end
// leaves nothing behind, even of a browser that was stopped; only on Linux below a temporary
// folder too deep for Chromium's socket the browser keeps that one. A PDF of the same name is
// deleted before a browser runs; files are put in place whole (written beside the target and then
// renamed over it), so exports of the same document at once never mix their files.
ExportOutcome render_export_file(ExportDocument document, bool open, const ExportSystem& system);

}  // namespace tallyra
