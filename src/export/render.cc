#include "export/render.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "export/document_page.h"
#include "export/file_names.h"
#include "export/page_text.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "platform/private_dir.h"
#include "platform/quiet_process.h"
#include "platform/user_folders.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPdfNote = "Saved as PDF.";
constexpr const char* kHtmlNote = "Saved as a web page; open it and use Print > Save as PDF.";

fs::path documents_folder() {
  if (auto known = platform::known_documents_dir()) return *known;
#ifdef _WIN32
  const char* home_variable = "USERPROFILE";
#else
  const char* home_variable = "HOME";
#endif
  if (auto home = platform::env_get_path(home_variable); home && !home->empty()) {
    return platform::join_path(*home, "Documents");
  }
  return platform::temp_dir();
}

std::vector<fs::path> browser_candidates() {
  std::vector<fs::path> candidates;
#ifdef _WIN32
  if (auto registered = platform::registered_app_path("msedge.exe")) {
    candidates.push_back(*registered);
  }
  for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles", "LOCALAPPDATA"}) {
    if (auto folder = platform::env_get_path(variable)) {
      candidates.push_back(*folder / "Microsoft" / "Edge" / "Application" / "msedge.exe");
    }
  }
  candidates.emplace_back(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe");
  candidates.emplace_back(L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe");
#else
  // Debian's /usr/bin/chromium is a script that sets up and runs the browser itself.
  candidates.emplace_back("/usr/bin/chromium");
  candidates.emplace_back("/usr/lib/chromium/chromium");
#endif
  return candidates;
}

std::optional<fs::path> find_browser(const std::vector<fs::path>& candidates) {
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(candidate, error))) return candidate;
  }
  return std::nullopt;
}

bool write_whole(const fs::path& file, const std::string& bytes, std::error_code& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (out) return true;
  error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
  return false;
}

// Puts `from` at `to` whole: renamed there when both are on one file system, else copied beside
// `to` under a name of this export's own and renamed over it.
bool place_file(const fs::path& from, const fs::path& to, const std::string& unique,
                std::error_code& error) {
  fs::rename(from, to, error);
  if (!error) return true;
  const fs::path part = platform::join_path(
      to.parent_path(), "." + platform::display_path(to.filename()) + "." + unique + ".part");
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(part, to, error);
  if (error) {
    std::error_code ignored;
    fs::remove(part, ignored);
    return false;
  }
  return true;
}

// Removes the export's temporary folder when the export ends, however it ends.
struct TemporaryFolder {
  fs::path path;
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// Whether `folder` can be the browser's temporary folder. Chromium on Linux makes a socket there,
// "{folder}/org.chromium.Chromium.XXXXXX/SingletonSocket", and does not start when that path is
// longer than a socket's 107 bytes; a temporary folder that deep keeps the browser's own.
bool browser_temp_fits(const fs::path& folder) {
#ifdef _WIN32
  (void)folder;
  return true;
#else
  constexpr std::size_t kSocketPathMax = 107;
  constexpr std::string_view kSocketBelow = "/org.chromium.Chromium.XXXXXX/SingletonSocket";
  return folder.native().size() + kSocketBelow.size() <= kSocketPathMax;
#endif
}

// Has `browser` print `page` to `pdf`, with everything the browser writes for itself kept in
// `folder`, the export's private folder. The folder is also the browser's temporary folder itself,
// not one below it, which would make the socket's path above longer still.
bool printed(const ExportSystem& system, const fs::path& browser, const fs::path& page,
             const fs::path& pdf, const fs::path& folder) {
  std::vector<std::string> args = {"--headless", "--disable-gpu", "--no-first-run",
                                   "--no-pdf-header-footer"};
  args.insert(args.end(), system.browser_flags.begin(), system.browser_flags.end());
  args.push_back("--user-data-dir=" +
                 platform::display_path(platform::join_path(folder, "profile")));
  args.push_back("--crash-dumps-dir=" +
                 platform::display_path(platform::join_path(folder, "crashes")));
  args.push_back("--print-to-pdf=" + platform::display_path(pdf));
  args.push_back(file_url(page));
  {
    // The time limit counts from the browser's own start, not from the wait for a turn.
    std::optional<BrowserTurns::Turn> turn;
    if (system.browser_turns != nullptr) turn.emplace(*system.browser_turns);
    // The exit code says nothing reliable: only a non-empty PDF counts.
    (void)platform::run_quiet(browser, args, system.time_limit,
                              browser_temp_fits(folder) ? folder : fs::path());
  }
  std::error_code error;
  const auto size = fs::file_size(pdf, error);
  return !error && size > 0;
}

Json export_result(const char* format, const fs::path& path, const char* note) {
  Json result = object_with_capacity(4);
  result["saved"] = true;
  result["format"] = format;
  result["path"] = platform::display_path(path);
  result["note"] = note;
  return result;
}

}  // namespace

ToolError export_failure(std::string text) { return ToolError::internal(std::move(text)); }

ExportSystem system_export() {
  ExportSystem system;
  system.documents = documents_folder();
  system.browsers = browser_candidates();
  // Chromium refuses to run as root with its sandbox on; Edge on Windows needs nothing more.
  if (platform::running_as_root()) system.browser_flags.push_back("--no-sandbox");
  system.open_file = [](const fs::path& file) { (void)platform::open_with_desktop(file); };
  system.browser_turns = &process_browser_turns();
  return system;
}

ExportOutcome render_export_file(ExportDocument document, bool open, const ExportSystem& system) {
  const fs::path folder = platform::join_path(system.documents, "Tallyra Connector");
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    return export_failure("Could not create " + platform::display_path(folder) + ": " +
                          io_error_text(error));
  }
  const std::string stem = file_stem(document.title, value_text(document.header, "DOCNO"));

  TemporaryFolder temporary;
  auto made = platform::make_private_temp_dir("tallyra-mcp-export-", error);
  if (!made) return export_failure(io_error_text(error));
  temporary.path = *made;
  const std::string unique = platform::display_path(temporary.path.filename());
  const fs::path page = platform::join_path(temporary.path, stem + ".html");
  if (!write_whole(page, build_document_html(document), error))
    return export_failure(io_error_text(error));

  fs::path saved;
  const char* format = "html";
  if (auto browser = find_browser(system.browsers)) {
    const fs::path pdf = platform::join_path(folder, stem + ".pdf");
    std::error_code ignored;
    fs::remove(pdf, ignored);
    const fs::path printed_pdf = platform::join_path(temporary.path, stem + ".pdf");
    if (printed(system, *browser, page, printed_pdf, temporary.path) &&
        place_file(printed_pdf, pdf, unique, ignored)) {
      saved = pdf;
      format = "pdf";
    }
  }
  if (saved.empty()) {
    const fs::path html = platform::join_path(folder, stem + ".html");
    if (!place_file(page, html, unique, error)) return export_failure(io_error_text(error));
    saved = html;
  }

  if (open && system.open_file) system.open_file(saved);
  const bool pdf = std::string_view(format) == "pdf";
  return export_result(format, saved, pdf ? kPdfNote : kHtmlNote);
}

}  // namespace tallyra
