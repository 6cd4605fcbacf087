// Test helpers for the business engine: a fresh copy of the demo company per test, calls on
// business objects and their sections, and reads of the company's tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "platform/text.h"
#include "sim/app/application.h"
#include "sim/app/company_files.h"
#include "sim/app/sql_rows.h"
#include "sim/db/database.h"
#include "sim_env.h"
#include "support/member_call.h"
#include "support/scratch_folder.h"

namespace tallyra::sim {

// The demo company is built once per test program; every test works on its own copy.
class DemoBooksTest : public ::testing::Test {
 protected:
  // Returns early when a template already exists. Otherwise it builds the demo company into a new
  // scratch folder. A failed build stops only this function through ASSERT_TRUE and leaves
  // template_file_ set.
  static void SetUpTestSuite() {
    if (template_file_ != nullptr) return;
    folder_ = new test_support::ScratchFolder();
    template_file_ = new std::filesystem::path(folder_->path() / "demo.fdb");
    const Status made = ensure_demo_company(*template_file_);
    ASSERT_TRUE(made) << made.error().text();
  }
  // The path is freed before its folder. Both pointers are reset, so a later SetUpTestSuite builds
  // a new template.
  static void TearDownTestSuite() {
    delete template_file_;
    template_file_ = nullptr;
    delete folder_;
    folder_ = nullptr;
  }

  DemoBooksTest() {
    // The counter gives every copy in this process its own file name. Plain copy_file throws if
    // the target already exists.
    static int copies = 0;
    file_ = folder_->path() / ("copy-" + std::to_string(++copies) + ".fdb");
    std::filesystem::copy_file(*template_file_, file_);
    // The application works on the copy. database_ is a second, separate handle on the same file,
    // used only for direct SQL reads by scalar.
    app_ = new_application({CompanyFile{file_, false}, open_company_file});
    Result<std::unique_ptr<Database>> opened = open_database(file_);
    database_ = std::move(opened).value();
  }
  ~DemoBooksTest() override {
    // Both handles on the copy are released before the file is removed. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    app_.reset();
    database_.reset();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }

  // A new business object of a type.
  platform::ComRef biz(std::u16string_view code) {
    // Looks up the type code through the application's BizObjects.Find.
    auto objects = test_support::object_member(app_, u"BizObjects");
    return test_support::object_member(objects, u"Find",
                                       {platform::Variant::bstr(std::u16string(code))});
  }
  static platform::ComRef section(const platform::ComRef& object, std::u16string_view name) {
    // A business object's sections are reached through its DataSets.Find.
    auto sets = test_support::object_member(object, u"DataSets");
    return test_support::object_member(sets, u"Find",
                                       {platform::Variant::bstr(std::u16string(name))});
  }
  static platform::InvokeOutcome put(const platform::ComRef& dataset, std::u16string_view field,
                                     platform::Variant value) {
    auto found = test_support::object_member(dataset, u"FindField",
                                             {platform::Variant::bstr(std::u16string(field))});
    // An unknown field yields a failing hr that is not kDispEException, so failure() reports it as
    // "hr " followed by the number, not as a description.
    if (!found) {
      platform::InvokeOutcome missing;
      missing.hr = 0x80004003;
      return missing;
    }
    return test_support::put_member(found, u"Value", std::move(value));
  }
  static platform::InvokeOutcome put(const platform::ComRef& dataset, std::u16string_view field,
                                     std::string_view text) {
    // Text is sent as a string converted from UTF-8.
    return put(dataset, field, platform::Variant::bstr_utf8(text));
  }
  static platform::InvokeOutcome put(const platform::ComRef& dataset, std::u16string_view field,
                                     double number) {
    // Numbers are sent as doubles.
    return put(dataset, field, platform::Variant::r8(number));
  }
  // A field's value as its text (AsString).
  static std::string text(const platform::ComRef& dataset, std::u16string_view field) {
    auto found = test_support::object_member(dataset, u"FindField",
                                             {platform::Variant::bstr(std::u16string(field))});
    // An unknown field gives a marker text instead of failing.
    if (!found) return "<no field>";
    return platform::utf16_to_utf8(test_support::call_member(found, u"AsString").result.s);
  }
  // The description of a member's failure, "" when it succeeded.
  static std::string failure(const platform::InvokeOutcome& outcome) {
    // Clears pending error info on every call, success included, so one check's error cannot carry
    // over into the next.
    platform::take_error_info();
    if (outcome.hr == platform::kSOk) return "";
    // Only dispatch exceptions carry a description. Any other failure is reported by its hr
    // number.
    if (outcome.hr != platform::kDispEException) return "hr " + std::to_string(outcome.hr);
    return platform::utf16_to_utf8(outcome.excep.description);
  }
  static std::string call(const platform::ComRef& object, std::u16string_view member) {
    return failure(test_support::call_member(object, member));
  }

  // The first value of a SELECT as text ("" for null, "<error>" on failure).
  std::string scalar(const std::string& sql) {
    // Only the first column of the first row is read. Text, 64-bit integers and booleans are
    // converted. Null and any other kind give "".
    Result<Rows> read = read_rows(*database_, sql);
    if (!read) return "<error> " + read.error().text();
    const Rows& rows = *read;
    if (rows.rows.empty()) return "<no row>";
    const Value& value = rows.rows.front().front();
    if (const auto* t = std::get_if<std::string>(&value)) return *t;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return "";
  }

  // Debits less credits over the ledger, and the parties whose OUTSTANDING differs from their
  // ledger account: both "0.00" / "0" while the books balance.
  void expect_books_balance() {
    // Cancelled entries are excluded. NUMERIC(18,2) makes a balanced ledger read exactly "0.00".
    EXPECT_EQ(scalar("SELECT CAST(SUM(LOCALDR) - SUM(LOCALCR) AS NUMERIC(18,2)) FROM GL_TRANS "
                     "WHERE CANCELLED = FALSE"),
              "0.00");
    // A customer's balance is debit minus credit, while a supplier's (next check) is credit minus
    // debit. COALESCE makes a party with no entries compare against 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AR_CUSTOMER c WHERE c.OUTSTANDING <> (SELECT "
                     "COALESCE(SUM(t.LOCALDR - t.LOCALCR), 0) FROM GL_TRANS t WHERE t.CODE = "
                     "c.CODE AND t.CANCELLED = FALSE)"),
              "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AP_SUPPLIER c WHERE c.OUTSTANDING <> (SELECT "
                     "COALESCE(SUM(t.LOCALCR - t.LOCALDR), 0) FROM GL_TRANS t WHERE t.CODE = "
                     "c.CODE AND t.CANCELLED = FALSE)"),
              "0");
    // Every ledger entry's code must exist in GL_ACC.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GL_TRANS t WHERE NOT EXISTS (SELECT 1 FROM GL_ACC a "
                     "WHERE a.CODE = t.CODE)"),
              "0");
  }

  std::string outstanding(const std::string& customer) {
    // The code is placed inside a quoted literal. An unknown customer gives "<no row>".
    return scalar("SELECT OUTSTANDING FROM AR_CUSTOMER WHERE CODE = '" + customer + "'");
  }

  SimEnv env_;
  std::filesystem::path file_;
  platform::ComRef app_;
  std::unique_ptr<Database> database_;
  // Shared by all tests of a suite. Allocated in SetUpTestSuite and freed in TearDownTestSuite.
  static test_support::ScratchFolder* folder_;
  static std::filesystem::path* template_file_;
};

inline test_support::ScratchFolder* DemoBooksTest::folder_ = nullptr;
inline std::filesystem::path* DemoBooksTest::template_file_ = nullptr;

}  // namespace tallyra::sim
