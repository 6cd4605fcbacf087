// export_pdf on the stand-in application: the reading of real documents of the demo company, the
// tool's arguments and errors, the whole call with a stand-in browser, and the reading swept with
// a lost connection at each field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export/export_params.h"
#include "export/export_pdf.h"
#include "export/fetch_document.h"
#include "platform/paths.h"
#include "server/route.h"
#include "server/tool_registry.h"
#include "support/fault_sweep.h"
#include "support/file_text.h"
#include "support/tools/standin_test.h"
#include "tallyr/profile_fields.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path>& opened() {
  static std::vector<fs::path> files;
  return files;
}

class ExportToolTest : public test_support::StandinTest {
 protected:
  ExportToolTest() : StandinTest(export_tools()) {}

  // export_pdf, saving into the data folder's Documents, printing with a browser that writes a
  // stand-in PDF, and noting the files it would open.
  static const ToolRegistry& export_tools() {
    static const auto* registry = [] {
      auto* tools = new ToolRegistry();
      tools->add_route(export_pdf_tool_with([] {
                         ExportSystem system;
                         system.documents = documents();
                         system.browsers = {browser()};
                         system.open_file = [](const fs::path& file) { opened().push_back(file); };
                         return system;
                       }).route);
      return tools;
    }();
    return *registry;
  }

  // export_pdf without a browser: the page itself is saved, so what was read shows in the file.
  static const ToolRegistry& page_tools() {
    static const auto* registry = [] {
      auto* tools = new ToolRegistry();
      tools->add_route(export_pdf_tool_with([] {
                         ExportSystem system;
                         system.documents = documents();
                         system.open_file = [](const fs::path&) {};
                         return system;
                       }).route);
      return tools;
    }();
    return *registry;
  }

  // Where the tool's exports go, and a browser that writes a stand-in PDF where it is told to.
  static fs::path documents() { return data_folder() / "Documents"; }
  static const fs::path& browser() {
    static const fs::path program = [] {
      const fs::path path = data_folder() / "browser";
      test_support::write_file(path, R"sh(#!/bin/sh
for a in "$@"; do
  case "$a" in --print-to-pdf=*) pdf="${a#--print-to-pdf=}" ;; esac
done
printf '%%PDF-1.4 fake' > "$pdf"
)sh");
      fs::permissions(path, fs::perms::owner_all);
      return path;
    }();
    return program;
  }

  // The answer of export_pdf.
  Json call(Json arguments) { return StandinTest::call("export_pdf", std::move(arguments)); }

  ExportDocument fetch(const std::string& type, const std::string& number) {
    Result<ExportDocument> document =
        run_job([&](AppSlot& slot) { return export_pdf_job(slot, type, number); });
    EXPECT_TRUE(document.ok()) << document.error().text();
    return document ? std::move(document).value() : ExportDocument{};
  }
};

TEST_F(ExportToolTest, InvoiceIsReadWithProfileLinesAndTitle) {
  const ExportDocument document = fetch(" sl_iv", " IV-00001 ");
  EXPECT_EQ(document.title, "Invoice");
  ASSERT_EQ(document.profile.size(), PROFILE_FIELDS.size());
  std::size_t i = 0;
  for (const auto& [key, value] : document.profile.items()) EXPECT_EQ(key, PROFILE_FIELDS[i++]);
  EXPECT_EQ(document.header["DOCNO"], "IV-00001");
  EXPECT_TRUE(document.header.contains("COMPANYNAME"));
  EXPECT_FALSE(document.lines.empty());
  EXPECT_TRUE(document.knock_offs.empty());
}

TEST_F(ExportToolTest, PaymentKeepsOnlyAppliedRowsAndDescribesItsMethod) {
  const ExportDocument document = fetch("AR_PM", "PM-00001");
  EXPECT_EQ(document.title, "Official Receipt");
  EXPECT_TRUE(document.lines.empty());
  ASSERT_FALSE(document.knock_offs.empty());
  for (const Json& row : document.knock_offs) EXPECT_EQ(row["KNOCKOFF"], true);
  // The account code has become "{its description} ({code})".
  const std::string method = document.header["PAYMENTMETHOD"].get<std::string>();
  EXPECT_NE(method.find(" ("), std::string::npos) << method;
  EXPECT_EQ(method.back(), ')') << method;
}

TEST_F(ExportToolTest, JournalAndMasterRecords) {
  const ExportDocument journal = fetch("GL_JE", "JE-00001");
  EXPECT_EQ(journal.title, "Journal Voucher");
  ASSERT_FALSE(journal.lines.empty());
  EXPECT_TRUE(journal.lines.front().contains("DR") || journal.lines.front().contains("CR"));
  const ExportDocument customer = fetch("AR_CUSTOMER", "300-C0001");
  EXPECT_EQ(customer.title, "Customer");
}

TEST_F(ExportToolTest, KnockOffRowsNeedExactlyTrue) {
  std::vector<Json> rows = {Json{{"KNOCKOFF", true}, {"N", 1}},
                            Json{{"KNOCKOFF", false}},
                            Json{{"KNOCKOFF", 1}},
                            Json{{"KNOCKOFF", "T"}},
                            Json{{"KNOCKOFF", nullptr}},
                            Json{{"N", 2}},
                            Json{{"KNOCKOFF", true}, {"N", 3}}};
  const std::vector<Json> kept = keep_knocked_off_rows(std::move(rows));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["N"], 1);
  EXPECT_EQ(kept[1]["N"], 3);
}

TEST_F(ExportToolTest, StatementsAreExact) {
  EXPECT_EQ(profile_sql(),
            "SELECT FIRST 1 COMPANYNAME, REMARK, BRN, BRN2, GSTNO, SALESTAXNO, SERVICETAXNO, TIN, "
            "SIC, ADDRESS1, ADDRESS2, ADDRESS3, ADDRESS4, POSTCODE, CITY, STATE, COUNTRY, PHONE1, "
            "EMAIL, URL, BIZNATURE, MYINVOIS_STARTDATE FROM SY_PROFILE");
  const std::string gap(18, ' ');
  EXPECT_EQ(party_sql("O'NEIL"),
            "SELECT FIRST 1 p.COMPANYNAME, b.ADDRESS1, b.ADDRESS2, b.ADDRESS3, b.ADDRESS4 FROM "
            "AR_CUSTOMER p" +
                gap +
                "LEFT JOIN AR_CUSTOMERBRANCH b ON b.CODE = p.CODE WHERE p.CODE = 'O''NEIL' "
                "UNION ALL" +
                gap +
                "SELECT FIRST 1 p.COMPANYNAME, b.ADDRESS1, b.ADDRESS2, b.ADDRESS3, b.ADDRESS4 "
                "FROM AP_SUPPLIER p" +
                gap + "LEFT JOIN AP_SUPPLIERBRANCH b ON b.CODE = p.CODE WHERE p.CODE = 'O''NEIL'");
}

TEST_F(ExportToolTest, WholeCallSavesThePdfAndOpensItUnlessAsked) {
  opened().clear();
  const Json answer = call({{"record_type", "SL_IV"}, {"doc_no", "IV-00002"}});
  const fs::path pdf = documents() / "Tallyra Connector" / "Invoice IV-00002.pdf";
  EXPECT_EQ(answer.dump(),
            Json({{"content", Json::array({{{"type", "text"},
                                            {"text", Json({{"saved", true},
                                                           {"format", "pdf"},
                                                           {"path", platform::display_path(pdf)},
                                                           {"note", "Saved as PDF."}})
                                                         .dump()}}})},
                  {"isError", false}})
                .dump());
  EXPECT_EQ(opened(), std::vector<fs::path>{pdf});
  opened().clear();
  EXPECT_EQ(call({{"record_type", "SL_IV"}, {"doc_no", "IV-00002"}, {"open", false}})["isError"],
            false);
  EXPECT_TRUE(opened().empty());
}

// A lost connection while the record is read for printing: read again, or the error; never a page
// with fields missing. The invoice has one line, so each sweep stays short.
TEST_F(ExportToolTest, ALostConnectionWhileReadingIsReadAgainOrAnswered) {
  // An invoice of one line, so that each sweep stays short and each field is typed once. The demo
  // company's year of trading ends today, so which invoice that is changes with the date.
  const std::vector<Json> single = query(
      "SELECT FIRST 1 i.DOCNO FROM SL_IV i WHERE i.CANCELLED = FALSE AND (SELECT COUNT(*) FROM "
      "SL_IVDTL d WHERE d.DOCKEY = i.DOCKEY) = 1 ORDER BY i.DOCKEY");
  ASSERT_EQ(single.size(), 1u);
  const std::string doc_no = single[0]["DOCNO"];
  const fs::path page = documents() / "Tallyra Connector" / ("Invoice " + doc_no + ".html");
  const test_support::ReadSweepTool tool{
      "export_pdf", {{"record_type", "SL_IV"}, {"doc_no", doc_no}, {"open", false}}, [page] {
        Json text = test_support::read_file(page);
        std::error_code ignored;
        fs::remove(page, ignored);
        return text;
      }};
  const test_support::SweepHooks hooks{fail_members,
                                       [](const std::string& name, const Json& arguments) {
                                         return call_in(page_tools(), name, arguments);
                                       },
                                       [] { return log_lines_with("Tallyra connection lost"); },
                                       {}};
  const std::vector<test_support::ReadSweepFault> faults = test_support::lost_reading_faults();
  // Each field of the record read was found, typed and read: a failure point of each member at the
  // least, also where the page does not print it.
  const ExportDocument document = fetch("SL_IV", doc_no);
  std::size_t read = document.header.size();
  for (const Json& line : document.lines) read += line.size();
  for (const test_support::ReadSweepFault& fault : faults) {
    const int fired = test_support::sweep_read_failure_points(hooks, tool, fault);
    EXPECT_GE(static_cast<std::size_t>(fired), read) << fault.member << "=" << fault.code;
    if (HasFailure()) return;
  }
}

TEST_F(ExportToolTest, Refusals) {
  struct Case {
    Json arguments;
    const char* answer;
  };
  const Case cases[] = {
      {Json::object(),
       R"({"content":[{"type":"text","text":"failed to deserialize parameters: missing field `record_type`"}],"isError":true})"},
      {{{"record_type", "SL_IV"}},
       R"({"content":[{"type":"text","text":"failed to deserialize parameters: missing field `doc_no`"}],"isError":true})"},
      {{{"record_type", "SL_IV"}, {"doc_no", "IV-00001"}, {"open", "false"}},
       R"({"content":[{"type":"text","text":"failed to deserialize parameters: invalid type: string \"false\", expected a boolean"}],"isError":true})"},
      {{{"record_type", "SL_IV"}, {"doc_no", "IV-00001"}, {"open", nullptr}},
       R"({"content":[{"type":"text","text":"failed to deserialize parameters: invalid type: null, expected a boolean"}],"isError":true})"},
      {{{"record_type", " xx_yy"}, {"doc_no", "1"}},
       R"({"content":[{"type":"text","text":"Unknown record type XX_YY. Use list_record_types to see the available types."}],"isError":true})"},
      {{{"record_type", "SL_IV"}, {"doc_no", " IV-99999 "}},
       R"({"content":[{"type":"text","text":"Sales invoice IV-99999 was not found"}],"isError":true})"},
  };
  // Arguments that do not read reach the model as an error result too; nothing is read or saved.
  for (const Case& c : cases) EXPECT_EQ(call(c.arguments).dump(), c.answer) << c.arguments;
}

}  // namespace
}  // namespace tallyra
