// export_pdf on the stand-in application: the reading of real documents of the demo company, the
// tool's arguments and errors, and the whole call with a stand-in browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <asio/co_spawn.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>

#include "export/export_params.h"
#include "export/export_pdf.h"
#include "export/fetch_document.h"
#include "platform/paths.h"
#include "server/dispatch.h"
#include "server/mcp_server.h"
#include "server/route.h"
#include "sim/app/register.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"
#include "tallyr/com_worker.h"
#include "tallyr/profile_fields.h"
#include "tallyr/run_on_com_thread.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

// The data folder (and with it the demo company) for the whole program; never removed before the
// program leaves, as the stand-in's programs leave without running destructors.
const fs::path& data_folder() {
  static auto* folder = new test_support::ScratchDataFolder();
  return folder->path();
}

// Where the tool's exports go, and a browser that copies the page it was given beside its PDF.
const fs::path& documents() {
  static const fs::path folder = data_folder() / "Documents";
  return folder;
}
const fs::path& browser() {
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

std::vector<fs::path>& opened() {
  static std::vector<fs::path> files;
  return files;
}

class ExportToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool prepared = [] {
      data_folder();
      sim::register_standin_application();
      return true;
    }();
    (void)prepared;
  }

  static asio::thread_pool& pool() {
    static auto* instance = new asio::thread_pool(2);
    return *instance;
  }
  static McpServer& server() {
    static auto* instance = [] {
      ToolRegistry registry;
      registry.add_route(export_pdf_tool_with([] {
                           ExportSystem system;
                           system.documents = documents();
                           system.browsers = {browser()};
                           system.open_file = [](const fs::path& file) {
                             opened().push_back(file);
                           };
                           return system;
                         }).route);
      return new McpServer(spawn_com_worker(), std::move(registry));
    }();
    return *instance;
  }

  // The CallToolResult, or the JSON-RPC error as {"code","message"}.
  Json call(Json arguments) {
    Json params = {{"name", "export_pdf"}, {"arguments", std::move(arguments)}};
    auto future = asio::co_spawn(pool(), handle_tool_call(server(), server().registry(), params),
                                 asio::use_future);
    mcp::Outcome outcome = future.get();
    if (auto* error = std::get_if<mcp::RpcError>(&outcome)) {
      return Json{{"code", error->code}, {"message", error->message}};
    }
    return std::get<Json>(std::move(outcome));
  }

  // The failure's text ("" for none) and the document.
  static asio::awaitable<std::pair<std::string, ExportDocument>> fetch_on_worker(
      std::string type, std::string number) {
    auto job = [type = std::move(type), number = std::move(number)](AppSlot& slot) {
      return export_pdf_job(slot, type, number);
    };
    Result<ExportDocument> document =
        co_await run_on_com_thread(server().com_worker(), std::move(job));
    if (!document) co_return std::pair{document.error().text(), ExportDocument{}};
    co_return std::pair{std::string(), std::move(document).value()};
  }

  ExportDocument fetch(const std::string& type, const std::string& number) {
    auto future = asio::co_spawn(pool(), fetch_on_worker(type, number), asio::use_future);
    auto [failure, document] = future.get();
    EXPECT_EQ(failure, "");
    return std::move(document);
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
