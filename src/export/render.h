// Saving a read document for the user: its page printed to PDF by a headless browser in the
// Documents folder's "Tallyra Connector" folder, the page itself when no PDF comes out, and the
// saved file opened when asked.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "common/json.h"
#include "export/export_document.h"

namespace tallyra {

// What the export needs of the machine, so that tests can stand in for each part.
struct ExportSystem {
  std::filesystem::path documents;  // the folder under which "Tallyra Connector" is made
  // The browsers to try in order; the first that is a regular file (not a folder nor a link) runs.
  std::vector<std::filesystem::path> browsers;
  // Arguments the browser needs here besides the printing ones (Linux as root: --no-sandbox).
  std::vector<std::string> browser_flags;
  std::chrono::milliseconds time_limit{45'000};  // the browser is stopped after this long
  std::function<void(const std::filesystem::path&)> open_file;  // opens the saved file
};

// This machine's: the Documents folder (the desktop's, else the home folder's Documents, else the
// temporary folder); Windows: Edge from the App Paths registry entry, the Program Files and local
// application folders, then its two usual places; Linux: Debian's chromium; the desktop's opener.
ExportSystem system_export();

// The answer of an export: the ExportResult object {"saved","format","path","note"}, or the text
// of the failure.
using ExportOutcome = std::variant<Json, std::string>;

// Writes the page into a private temporary folder of this export alone (also holding the
// browser's profile), has the first browser found print it, and moves the PDF into place; without
// a browser, or when it gives no PDF within the time limit, the page itself is saved as
// "{stem}.html" instead. The temporary folder is removed at the end. A PDF of the same name is
// deleted before a browser runs; files are put in place whole (written beside the target and then
// renamed over it), so exports of the same document at once never mix their files.
ExportOutcome render_export_file(ExportDocument document, bool open, const ExportSystem& system);

}  // namespace tallyra
