// Windows without Edge (as under wine, which has none): the machine's own browser lookup finds
// nothing, so the export saves the page itself in the Documents folder and says how to print it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "export/render.h"
#include "page_fixtures.h"
#include "platform/paths.h"
#include "platform/user_folders.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

TEST(NoEdge, LookupFindsNoBrowser) {
  // The registry is read (wine, like Windows, registers Internet Explorer there), and has no Edge.
  EXPECT_NE(platform::registered_app_path("iexplore.exe"), std::nullopt);
  EXPECT_EQ(platform::registered_app_path("msedge.exe"), std::nullopt);
  const ExportSystem system = system_export();
  // The Program Files and local application folders, then the two usual places, at the least.
  EXPECT_GE(system.browsers.size(), 4u);
  for (const fs::path& browser : system.browsers) {
    std::error_code error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(browser, error))) << browser;
  }
}

TEST(NoEdge, ExportSavesThePageInTheDocumentsFolderAndSaysSo) {
  ExportSystem system = system_export();
  for (const fs::path& browser : system.browsers) {
    std::error_code error;
    ASSERT_FALSE(fs::exists(fs::symlink_status(browser, error)))
        << "this test needs a machine without Edge: " << browser;
  }
  const auto documents = platform::known_documents_dir();
  ASSERT_TRUE(documents.has_value());
  EXPECT_EQ(system.documents, *documents);

  std::vector<fs::path> opened;
  system.open_file = [&opened](const fs::path& file) { opened.push_back(file); };
  // The export's private folder is made in the temporary folder, here one of this test's own.
  test_support::ScratchFolder temp;
  test_support::ScopedEnv tmp("TMP");
  tmp.set(platform::display_path(temp.path()));

  const fs::path folder = *documents / "Tallyra Connector";
  const bool folder_was_there = fs::exists(folder);
  // ':' and '/' cannot be in a Windows file name: the stem has them replaced.
  ExportDocument document = export_test::cancelled_invoice();
  document.header["DOCNO"] = "IV/2026:12";
  const ExportOutcome outcome = render_export_file(document, true, system);

  const fs::path html = folder / "Invoice IV-2026-12.html";
  ASSERT_TRUE(outcome.ok()) << outcome.error().text();
  EXPECT_EQ(outcome.value().dump(),
            Json({{"saved", true},
                  {"format", "html"},
                  {"path", platform::display_path(html)},
                  {"note", "Saved as a web page; open it and use Print > Save as PDF."}})
                .dump());
  EXPECT_EQ(test_support::read_file(html).rfind("<!doctype html>", 0), 0u);
  EXPECT_FALSE(fs::exists(folder / "Invoice IV-2026-12.pdf"));
  EXPECT_EQ(opened, std::vector<fs::path>{html});
  EXPECT_TRUE(fs::is_empty(temp.path()));

  std::error_code ignored;
  fs::remove(html, ignored);
  if (!folder_was_there) fs::remove(folder, ignored);
}

}  // namespace
}  // namespace tallyra
