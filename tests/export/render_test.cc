// Printing and saving with stand-in browsers (shell scripts that behave as a browser would):
// a good PDF, an empty file, no file, one too slow for the limit, one killed, exports at once and
// the turns that keep a few browsers printing at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "export/browser_turns.h"
#include "export/file_names.h"
#include "export/render.h"
#include "page_fixtures.h"
#include "platform/paths.h"
#include "platform/private_dir.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// The part of every fake that reads the printing arguments; "$log" records each call's arguments.
constexpr const char* kArgs = R"sh(#!/bin/sh
for a in "$@"; do
  case "$a" in
    --print-to-pdf=*) pdf="${a#--print-to-pdf=}" ;;
    --user-data-dir=*) profile="${a#--user-data-dir=}" ;;
  esac
  echo "$a" >> "$(dirname "$0")/args.log"
done
)sh";

// A temporary folder of the tests' own, as short a path as the system's usually is
// ("/tmp/t-XXXXXX"): the browser's socket below it may not be longer than 107 bytes.
class ShortTempFolder {
 public:
  ShortTempFolder() {
    std::error_code error;
    path_ = platform::make_private_temp_dir("t-", error).value();
  }
  ShortTempFolder(const ShortTempFolder&) = delete;
  ShortTempFolder& operator=(const ShortTempFolder&) = delete;
  ~ShortTempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : tmpdir_("TMPDIR") {
    tmpdir_.set(platform::display_path(temp_.path()));
    fs::create_directories(bin());
  }

  fs::path bin() const { return scratch_.path() / "bin"; }
  fs::path documents() const { return scratch_.path() / "Documents"; }
  fs::path out(const std::string& name) const { return documents() / "Tallyra Connector" / name; }

  fs::path fake(const std::string& name, const std::string& body) {
    const fs::path program = bin() / name;
    write_file(program, std::string(kArgs) + body);
    fs::permissions(program, fs::perms::owner_all);
    return program;
  }

  ExportSystem system_with(std::vector<fs::path> browsers) {
    ExportSystem system;
    system.documents = documents();
    system.browsers = std::move(browsers);
    system.time_limit = std::chrono::seconds(60);  // generous: the machine may be busy
    system.open_file = [this](const fs::path& file) { opened_.push_back(file); };
    return system;
  }

  // Nothing of any export is left in the temporary folder.
  void expect_temporary_folder_empty() {
    EXPECT_TRUE(fs::is_empty(temp_.path())) << fs::directory_iterator(temp_.path())->path();
  }

  std::vector<std::string> logged_args() {
    std::vector<std::string> lines;
    std::ifstream in(bin() / "args.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test_support::ScratchFolder scratch_;
  ShortTempFolder temp_;
  test_support::ScopedEnv tmpdir_;
  std::vector<fs::path> opened_;
};

constexpr const char* kGoodPdf = "printf '%%PDF-1.4 fake' > \"$pdf\"\n";

Json result_of(const ExportOutcome& outcome) {
  if (!outcome) {
    ADD_FAILURE() << outcome.error().text();
    return {};
  }
  return outcome.value();
}

TEST_F(RenderTest, GoodBrowserGivesThePdfInTheConnectorFolderAndOpensIt) {
  const fs::path browser = fake("browser", kGoodPdf);
  const Json result = result_of(render_export_file(
      export_test::cancelled_invoice(), true,
      system_with({bin() / "missing", bin(), browser})));  // a folder is passed over too
  const fs::path pdf = out("Invoice IV-00012.pdf");
  EXPECT_EQ(result.dump(), Json({{"saved", true},
                                 {"format", "pdf"},
                                 {"path", platform::display_path(pdf)},
                                 {"note", "Saved as PDF."}})
                               .dump());
  EXPECT_EQ(read_file(pdf), "%PDF-1.4 fake");
  EXPECT_EQ(opened_, std::vector<fs::path>{pdf});
  expect_temporary_folder_empty();

  const std::vector<std::string> args = logged_args();
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
            (std::vector<std::string>{"--headless", "--disable-gpu", "--no-first-run",
                                      "--no-pdf-header-footer"}));
  // The profile, the crash dumps and the page are in one private folder of this export in the
  // temporary folder.
  const std::string private_folder = platform::display_path(temp_.path()) + "/tallyra-mcp-export-";
  EXPECT_EQ(args[4].rfind("--user-data-dir=" + private_folder, 0), 0u) << args[4];
  EXPECT_EQ(args[5].rfind("--crash-dumps-dir=" + private_folder, 0), 0u) << args[5];
  EXPECT_EQ(args[6].rfind("--print-to-pdf=" + private_folder, 0), 0u) << args[6];
  EXPECT_EQ(args[7].rfind("file://" + private_folder, 0), 0u) << args[7];
  EXPECT_NE(args[7].find("/Invoice%20IV-00012.html"), std::string::npos) << args[7];
}

TEST_F(RenderTest, WhatAKilledBrowserLeftBehindGoesWithTheExport) {
  // Like Chromium, the fake makes a folder in its temporary folder and a crash dump; then it is
  // killed before it can clean up.
  const fs::path browser = fake("killed", R"sh(echo "$TMPDIR" > "$(dirname "$0")/tmpdir"
mkdir "$TMPDIR/org.chromium.Chromium.abc123" || exit 21
for a in "$@"; do
  case "$a" in
    --crash-dumps-dir=*) dumps="${a#--crash-dumps-dir=}" ;;
  esac
done
mkdir -p "$dumps" && : > "$dumps/dump" || exit 22
kill -9 $$
)sh");
  const Json result =
      result_of(render_export_file(export_test::journal(), false, system_with({browser})));
  EXPECT_EQ(result["format"], "html");
  // Its temporary folder was the export's private folder.
  const std::string browser_temp = read_file(bin() / "tmpdir");
  const std::string private_folder = platform::display_path(temp_.path()) + "/tallyra-mcp-export-";
  EXPECT_EQ(browser_temp.rfind(private_folder, 0), 0u) << browser_temp;
  EXPECT_EQ(browser_temp.find('/', private_folder.size()), std::string::npos) << browser_temp;
  expect_temporary_folder_empty();
}

TEST_F(RenderTest, ATemporaryFolderTooDeepForTheBrowsersSocketStaysTheBrowsersOwn) {
  // Chromium's socket "{temp}/org.chromium.Chromium.XXXXXX/SingletonSocket" may not be longer
  // than 107 bytes; the private folder below a temporary folder this deep would make it longer.
  const fs::path deep = temp_.path() / std::string(60, 'd');
  fs::create_directories(deep);
  tmpdir_.set(platform::display_path(deep));
  const fs::path browser =
      fake("socket", "echo \"$TMPDIR\" > \"$(dirname \"$0\")/tmpdir\"\n" + std::string(kGoodPdf));
  const Json result =
      result_of(render_export_file(export_test::journal(), false, system_with({browser})));
  EXPECT_EQ(result["format"], "pdf");
  EXPECT_EQ(read_file(bin() / "tmpdir"), platform::display_path(deep) + "\n");
  EXPECT_TRUE(fs::is_empty(deep));
}

TEST_F(RenderTest, OnlySoManyBrowsersPrintAtOnceAndEveryExportGetsItsPdf) {
  // Each fake counts the browsers printing at once and keeps the most it saw; it waits until as
  // many print as the limit allows (or every export has begun), so that the most reaches the
  // limit when the turns are kept and goes beyond it when they are not.
  constexpr int kExports = 6;
  constexpr int kAtOnce = 2;
  for (const char* counter : {"running", "started", "most"}) write_file(bin() / counter, "0\n");
  write_file(bin() / "at_once", std::to_string(kAtOnce));
  write_file(bin() / "exports", std::to_string(kExports));
  const fs::path browser = fake("counting", R"sh(cd "$(dirname "$0")"
exec 9> lock
add() { flock 9; echo $(( $(cat "$1") + $2 )) > "$1"; flock -u 9; }
add running 1
add started 1
flock 9; [ "$(cat running)" -gt "$(cat most)" ] && cat running > most; flock -u 9
until [ "$(cat running)" -ge "$(cat at_once)" ] || [ "$(cat started)" -ge "$(cat exports)" ]; do
  sleep 0.05
done
printf '%%PDF-1.4 fake' > "$pdf"
add running -1
)sh");
  BrowserTurns turns(kAtOnce);
  ExportSystem system = system_with({browser});
  system.browser_turns = &turns;
  std::vector<std::future<ExportOutcome>> exports;
  for (int i = 0; i < kExports; ++i) {
    exports.push_back(std::async(std::launch::async, [&] {
      return render_export_file(export_test::cancelled_invoice(), false, system);
    }));
  }
  for (auto& done : exports) EXPECT_EQ(result_of(done.get())["format"], "pdf");
  EXPECT_EQ(read_file(bin() / "most"), std::to_string(kAtOnce) + "\n");
  EXPECT_EQ(read_file(bin() / "started"), std::to_string(kExports) + "\n");
  expect_temporary_folder_empty();
}

TEST_F(RenderTest, NoUsablePdfFallsBackToThePage) {
  struct Case {
    const char* name;
    const char* body;  // empty: no browser at all
  };
  const Case cases[] = {
      {"no browser", nullptr},
      {"empty file", ": > \"$pdf\"\n"},
      {"no file", "exit 0\n"},
      {"fails", "exit 21\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path old_pdf = out("Official Receipt OR-00003.pdf");
    fs::create_directories(old_pdf.parent_path());
    write_file(old_pdf, "%PDF- old");
    std::vector<fs::path> browsers = {bin() / "none"};
    if (c.body != nullptr) browsers.push_back(fake(std::string("b-") + c.name, c.body));
    const Json result =
        result_of(render_export_file(export_test::receipt(), false, system_with(browsers)));
    const fs::path html = out("Official Receipt OR-00003.html");
    EXPECT_EQ(result.dump(),
              Json({{"saved", true},
                    {"format", "html"},
                    {"path", platform::display_path(html)},
                    {"note", "Saved as a web page; open it and use Print > Save as PDF."}})
                  .dump());
    EXPECT_EQ(read_file(html).rfind("<!doctype html>", 0), 0u);
    // An old PDF goes only when a browser was there to make a new one.
    EXPECT_EQ(fs::exists(old_pdf), c.body == nullptr);
    EXPECT_TRUE(opened_.empty());
    expect_temporary_folder_empty();
    fs::remove(html);
  }
}

TEST_F(RenderTest, SlowBrowserIsStoppedWithItsChildrenAtTheLimit) {
  // The browser starts a helper that would write a PDF late; both are ended at the limit.
  const fs::path browser =
      fake("slow", "( sleep 3; printf '%%PDF- late' > \"$pdf.late\" ) &\nsleep 30\n");
  ExportSystem system = system_with({browser});
  system.time_limit = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  const Json result = result_of(render_export_file(export_test::journal(), false, system));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(result["format"], "html");
  expect_temporary_folder_empty();
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  EXPECT_TRUE(fs::is_empty(temp_.path()));  // the helper never wrote its late file
}

TEST_F(RenderTest, TwoExportsAtOnceBothGivePdfs) {
  // Like a real browser, the fake refuses a profile folder another instance holds.
  const fs::path browser =
      fake("locking", "mkdir -p \"$profile\"; mkdir \"$profile/lock\" || exit 21\nsleep 1\n" +
                          std::string(kGoodPdf));
  const ExportSystem system = system_with({browser});
  auto first = std::async(std::launch::async, [&] {
    return render_export_file(export_test::cancelled_invoice(), false, system);
  });
  auto second = std::async(std::launch::async, [&] {
    return render_export_file(export_test::cancelled_invoice(), false, system);
  });
  EXPECT_EQ(result_of(first.get())["format"], "pdf");
  EXPECT_EQ(result_of(second.get())["format"], "pdf");
  EXPECT_EQ(read_file(out("Invoice IV-00012.pdf")), "%PDF-1.4 fake");
  expect_temporary_folder_empty();
}

TEST_F(RenderTest, PrivateFolderIsTheOwnersAlone) {
  const fs::path browser = fake("inspect",
                                "stat -c %a \"$(dirname \"$profile\")\" > \"$(dirname "
                                "\"$0\")/mode\"\n" +
                                    std::string(kGoodPdf));
  result_of(render_export_file(export_test::journal(), false, system_with({browser})));
  EXPECT_EQ(read_file(bin() / "mode"), "700\n");
}

TEST_F(RenderTest, NumbersThatLookLikeUrlSyntaxStillPrint) {
  // A browser that, like a real one, loads the page by its URL: it prints only when the URL,
  // decoded, names the page.
  const fs::path browser = fake("strict", R"sh(url=""
for a in "$@"; do url="$a"; done
python3 -c 'import os, sys, urllib.parse
page = urllib.parse.unquote_to_bytes(urllib.parse.urlsplit(sys.argv[1]).path)
sys.exit(0 if os.path.isfile(page) else 1)' "$url" && printf '%%PDF- ok' > "$pdf"
)sh");
  for (const char* number : {"IV#12", "IV%41", "IV 7 \xC3\xA9"}) {
    SCOPED_TRACE(number);
    ExportDocument document = export_test::cancelled_invoice();
    document.header["DOCNO"] = number;
    const Json result = result_of(render_export_file(document, false, system_with({browser})));
    EXPECT_EQ(result["format"], "pdf");
    EXPECT_EQ(result["path"],
              platform::display_path(out("Invoice " + std::string(number) + ".pdf")));
  }
}

TEST_F(RenderTest, FolderThatCannotBeMadeIsTheFailure) {
  write_file(documents(), "a file where the folder should be");
  const ExportOutcome outcome = render_export_file(export_test::journal(), false, system_with({}));
  ASSERT_FALSE(outcome.ok());
  const std::string& failure = outcome.error().text();
  const std::string expected_start =
      "Could not create " + platform::display_path(documents() / "Tallyra Connector") + ": ";
  EXPECT_EQ(failure.rfind(expected_start, 0), 0u) << failure;
  EXPECT_EQ(failure.find(" (os error 20)"), failure.size() - 14) << failure;  // ENOTDIR
  expect_temporary_folder_empty();
}

TEST(FileNames, Stem) {
  const std::string long_number = std::string(196, 'x') + "\xC3\xA9" + "tail";
  struct Case {
    const char* title;
    std::string number;
    std::string stem;
  };
  const Case cases[] = {
      {"Invoice", "IV-00012", "Invoice IV-00012"},
      {"Invoice", "IV/2024:7", "Invoice IV-2024-7"},
      {"Invoice", "\\/:*?\"<>|", "Invoice ---------"},
      {"Invoice", "../../etc/passwd", "Invoice ..-..-etc-passwd"},
      {"Invoice", "", "Invoice"},
      {"Invoice", "A\nB\tC\x7F" + std::string("D\0E", 3), "Invoice A-B-C-D-E"},
      {"Invoice", "IV-1 \xE2\x80\x83", "Invoice IV-1"},  // trailing blank and em space
      // 8 + 196 bytes reach the limit inside the two-byte character, which is left out whole.
      {"Invoice", long_number, "Invoice " + std::string(192, 'x')},
  };
  for (const Case& c : cases) {
    const std::string stem = file_stem(c.title, c.number);
    EXPECT_EQ(stem, c.stem) << c.number;
    EXPECT_LE(stem.size(), kMaxStemBytes);
  }
}

TEST(FileNames, FileUrl) {
  EXPECT_EQ(file_url("/tmp/a b/Invoice IV#12%41?.html"),
            "file:///tmp/a%20b/Invoice%20IV%2312%2541%3F.html");
  EXPECT_EQ(file_url("/t/\xC3\xA9~_.-:x"), "file:///t/%C3%A9~_.-:x");
}

}  // namespace
}  // namespace tallyra
