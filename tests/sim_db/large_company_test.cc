/*
 * Checks that generate_large_company builds a company whose ledger has about the number of lines
 * asked for. The ledger must balance in total and on each document, and each customer's ledger
 * balance must match the unpaid part of its invoices. It also checks that generation refuses a
 * file that already exists. The last pair of tests share one file between two processes: the
 * parent keeps the file open, runs this same test executable filtered to the child test, and
 * passes the file path through an environment variable. The parent then reads back the child's
 * write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "query.h"
#include "sim/db/database.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra::sim {
namespace {

using testing::cents;
using testing::count;
using ::testing::HasSubstr;
using testing::money_by_key;
using testing::query;

// Turns the opened-or-error result into a pointer: on failure it records the error text as a test
// failure and returns nullptr, which each caller's ASSERT_NE turns into a stop.
std::unique_ptr<Database> open(const std::filesystem::path& file) {
  auto opened = open_database(file);
  if (!opened) {
    ADD_FAILURE() << opened.error().text();
    return nullptr;
  }
  return std::move(*opened);
}

TEST(LargeCompanyTest, HoldsAboutTheLedgerLinesAskedForWithBalancedBooks) {
  test_support::ScratchFolder folder;
  const auto file = folder.path() / "large.fdb";
  ASSERT_EQ(testing::error_text(generate_large_company(file, 20000)), "");
  auto db = open(file);
  ASSERT_NE(db, nullptr);
  const std::int64_t lines = count(*db, "SELECT COUNT(*) FROM GL_TRANS");
  // Asked for 20000, so the generator may land within 5% either side, 19000 to 21000.
  EXPECT_GE(lines, 19000);
  EXPECT_LE(lines, 21000);
  auto totals =
      query(*db, "SELECT SUM(LOCALDR), SUM(LOCALCR) FROM GL_TRANS WHERE CANCELLED = FALSE");
  ASSERT_EQ(totals.error, "");
  // Both sums are compared as whole sen, so a one-sen imbalance shows.
  EXPECT_EQ(cents(totals.rows[0][0]), cents(totals.rows[0][1]));
  // Each document, keyed by type and key, must balance on its own, not just within the grand
  // total; the count of documents that don't must be 0.
  EXPECT_EQ(count(*db,
                  "SELECT COUNT(*) FROM (SELECT FROMDOCTYPE, FROMDOCKEY FROM GL_TRANS "
                  "GROUP BY FROMDOCTYPE, FROMDOCKEY HAVING SUM(LOCALDR) <> SUM(LOCALCR))"),
            0);
  const auto outstanding = money_by_key(
      *db,
      "SELECT CODE, SUM(DOCAMT - PAYMENTAMT) FROM AR_IV WHERE CANCELLED = FALSE GROUP BY CODE");
  const auto ledger = money_by_key(
      *db,
      "SELECT t.CODE, SUM(t.LOCALDR - t.LOCALCR) FROM GL_TRANS t JOIN AR_CUSTOMER c ON "
      "c.CODE = t.CODE WHERE t.CANCELLED = FALSE GROUP BY t.CODE");
  // The loop goes over the customers with ledger lines; one with no open invoice is expected to
  // have a ledger balance of 0.
  for (const auto& [code, balance] : ledger) {
    EXPECT_EQ(outstanding.count(code) ? outstanding.at(code) : 0, balance) << code;
  }
  // The demo company's masters.
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM AR_CUSTOMER"), 8);
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM SY_PROFILE"), 1);
}

TEST(LargeCompanyTest, NeverReplacesAnExistingFile) {
  test_support::ScratchFolder folder;
  const auto file = folder.path() / "taken.fdb";
  ASSERT_EQ(testing::error_text(ensure_demo_company(file)), "");
  // Only 100 lines are asked for; the call must still fail before touching the file.
  const Status generated = generate_large_company(file, 100);
  ASSERT_FALSE(generated.ok());
  EXPECT_THAT(generated.error().text(), HasSubstr("already exists"));
  auto db = open(file);
  ASSERT_NE(db, nullptr);
  // Lines of type 'CN' from the demo company are still there, showing the file kept its old
  // contents.
  EXPECT_GE(count(*db, "SELECT COUNT(*) FROM GL_TRANS WHERE FROMDOCTYPE = 'CN'"), 1);
}

// Run by the test below in a second process: writes to the file named in the environment.
TEST(SharedFileTest, ChildProcessWrites) {
  // The variable is set only by the parent test, so in an ordinary run this test skips.
  const auto file = platform::env_get("TALLYRA_SIM_DB_CHILD_FILE");
  if (!file) GTEST_SKIP() << "only run as the child of TwoProcessesShareOneFile";
  auto db = open(platform::path_from_utf8(*file));
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(
      testing::error_text(db->execute({"UPDATE SY_PROFILE SET REMARK = 'written by the child'"})),
      "");
}

TEST(SharedFileTest, TwoProcessesShareOneFile) {
  test_support::ScratchFolder folder;
  const auto file = folder.path() / "shared.fdb";
  ASSERT_EQ(testing::error_text(ensure_demo_company(file)), "");
  auto db = open(file);  // stays attached while the child works
  ASSERT_NE(db, nullptr);
  // The child is this same test executable.
  const auto self = platform::current_exe_path();
  ASSERT_TRUE(self.has_value());
  test_support::ScopedEnv child_file("TALLYRA_SIM_DB_CHILD_FILE");
  // Set before launching so the child inherits it, and unset right after so later tests in this
  // process skip the child test.
  child_file.set(file.string());
  const auto child = platform::run_command(
      *self, {"--gtest_filter=SharedFileTest.ChildProcessWrites"}, std::chrono::minutes(10));
  child_file.unset();
  ASSERT_TRUE(child.has_value());
  EXPECT_TRUE(child->ok) << child->text;
  // A child that skipped would still exit successfully; this line in its output shows the test
  // really ran and passed.
  EXPECT_THAT(child->text, HasSubstr("[  PASSED  ] 1 test"));
  // Read through the parent's connection, opened before the child ran.
  EXPECT_EQ(testing::scalar(*db, "SELECT REMARK FROM SY_PROFILE"),
            Value{std::string("written by the child")});
}

}  // namespace
}  // namespace tallyra::sim
