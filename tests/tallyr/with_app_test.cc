/*
 * Tests `with_app`, which runs a piece of work against the application object held in an
 * `AppSlot`. The tests show that after one of several lost-connection COM codes it logs one INFO
 * line and runs the work once more on a freshly created object. Other errors come back unchanged
 * after a single run, and a failed login stops the work before it runs. Each test registers a fake
 * app from `script_`, which counts creations and keeps the created objects. The work lambda
 * records each run and the object it was handed.
 */
#include "tallyr/with_app.h"

#include <gtest/gtest.h>

#include <string>

#include "log/log.h"
#include "support/fake_com.h"
#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace tallyra {
namespace {

using fake::AppScript;
using fake::Failure;
using fake::FakeObject;

// Counts the lines of the log that contain `text`.
int log_lines_with(const std::string& text) {
  // Reads the whole log file and scans it line by line; a last line without a newline still
  // counts. For example, "a x\nb\nx" searched for "x" gives 2.
  const std::string log = test_support::read_file(log_file_path());
  int count = 0;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    if (log.substr(start, end - start).find(text) != std::string::npos) ++count;
    start = end + 1;
  }
  return count;
}

class WithAppTest : public ::testing::Test {
 protected:
  // COM is set up on the test thread before any fake object is registered or created.
  void SetUp() override { platform::com_initialize_sta(); }

  // Work that notes the application it was given and fails with `errors`, one per run, while
  // any are left; then gives 7.
  auto work(std::vector<ToolError> errors) {
    // Mutable, so the lambda's own copy of `errors` shrinks from call to call, taken from the
    // front. With {e1, e2}, run one gives e1, run two gives e2, and run three gives 7.
    return [this, errors = std::move(errors)](platform::ComObject& app) mutable -> Result<int> {
      ++runs_;
      apps_seen_.push_back(&app);
      if (!errors.empty()) {
        ToolError error = errors.front();
        errors.erase(errors.begin());
        return error;
      }
      return 7;
    };
  }

  test_support::ScratchDataFolder data_folder_;
  AppScript script_;
  // The slot keeps the application object between `with_app` calls; later tests rely on it being
  // reused rather than recreated.
  AppSlot slot_;
  int runs_ = 0;
  std::vector<platform::ComObject*> apps_seen_;
};

TEST_F(WithAppTest, SuccessRunsOnce) {
  fake::RegisteredApp registered(script_);
  Result<int> result = with_app(slot_, work({}));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, 7);
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(apps_seen_.at(0), script_.apps.at(0).get());
  EXPECT_EQ(log_lines_with("reconnecting"), 0);
}

TEST_F(WithAppTest, LostConnectionReconnectsOnceAndLogsOnce) {
  fake::RegisteredApp registered(script_);
  Result<int> result =
      with_app(slot_, work({ToolError::com("RPC server unavailable", 0x800706BA)}));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, 7);
  EXPECT_EQ(runs_, 2);
  EXPECT_EQ(script_.creations, 2);
  EXPECT_EQ(apps_seen_.at(1), script_.apps.at(1).get());
  // After a reconnect the slot holds the second object, not the lost one.
  EXPECT_EQ(slot_.app, script_.apps.at(1));
  EXPECT_EQ(log_lines_with(" INFO Tallyra connection lost (0x800706ba); reconnecting"), 1);
}

TEST_F(WithAppTest, ASecondLostConnectionStands) {
  fake::RegisteredApp registered(script_);
  Result<int> result = with_app(
      slot_, work({ToolError::com("first", 0x80010108), ToolError::com("second", 0x800401FD)}));
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().is_com());
  EXPECT_EQ(result.error().text(), "second");
  // The second lost connection is returned as it is, with no third run, and only the first is
  // logged.
  EXPECT_EQ(result.error().hresult(), 0x800401FDu);
  EXPECT_EQ(runs_, 2);
  EXPECT_EQ(log_lines_with("reconnecting"), 1);
  EXPECT_EQ(log_lines_with("(0x80010108)"), 1);
}

TEST_F(WithAppTest, MessagesAndOtherCodesAreNotRetried) {
  fake::RegisteredApp registered(script_);
  const ToolError errors[] = {
      ToolError::internal("Field XYZ not found in Tallyra"),
      ToolError::com("Customer code is required.", 0x80020009),
      ToolError::com("Unspecified error", 0x80004005),
      ToolError::com("returned nothing", 0),
  };
  for (const ToolError& error : errors) {
    // The same slot serves all four cases, so only one object is ever created.
    runs_ = 0;
    Result<int> result = with_app(slot_, work({error}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(), error.text());
    EXPECT_EQ(result.error().is_com(), error.is_com());
    EXPECT_EQ(runs_, 1);
  }
  EXPECT_EQ(script_.creations, 1);
  EXPECT_EQ(log_lines_with("reconnecting"), 0);
}

TEST_F(WithAppTest, LoginFailureMeansTheWorkNeverRuns) {
  test_support::ScopedEnv user("TALLYR_USER");
  // With no user setting, the fake that reports not logged in cannot be logged in, so the error is
  // not a COM error.
  user.unset();
  script_.logged_in = false;
  fake::RegisteredApp registered(script_);
  Result<int> result = with_app(slot_, work({}));
  ASSERT_FALSE(result.ok());
  EXPECT_FALSE(result.error().is_com());
  EXPECT_EQ(runs_, 0);
}

TEST_F(WithAppTest, ReconnectWhoseLoginFailsGivesTheLoginError) {
  // The first object is logged in; the fresh one after the lost connection is not, and there are
  // no settings to log it in.
  test_support::ScopedEnv user("TALLYR_USER");
  user.unset();
  script_.setup = [this](FakeObject& app) {
    // Only objects created after the first one report that they are not logged in.
    if (script_.creations > 1) app.answer("IsLogin", platform::Variant::boolean(false));
  };
  fake::RegisteredApp registered(script_);
  Result<int> result = with_app(slot_, work({ToolError::com("lost", 0x80010105)}));
  ASSERT_FALSE(result.ok());
  EXPECT_FALSE(result.error().is_com());
  // The work ran once before the connection was lost, and never again once the login failed.
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(log_lines_with("(0x80010105); reconnecting"), 1);
}

}  // namespace
}  // namespace tallyra
