/*
 * Checks ensure_login and create_app against the fake application that fake::RegisteredApp
 * registers, on a single-threaded apartment set up for each test. Each test shapes an AppScript
 * (login state, whether Login works, injected failures, factory failures), calls ensure_login with
 * a fresh AppSlot, and checks the user's text, whether the error stays a COM error with its code,
 * what the slot keeps and how many objects the factory made. The slot carries the application
 * object from one call to the next. Success and some failures leave the object there, while the
 * other failures clear it so the next call creates a new one.
 */
#include "tallyr/login.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "support/fake_com.h"
#include "support/scoped_env.h"
#include "tallyr/create_app.h"

namespace tallyra {
namespace {

using fake::AppScript;
using fake::Failure;
using fake::FakeObject;

// These texts must match ensure_login's messages exactly, since the tests compare whole strings,
// with the COM detail appended in parentheses where there is one.
constexpr char kNotInstalled[] =
    "Tallyra is not installed on this computer. This tool only works on a PC with Tallyra.";
constexpr char kCannotConnect[] =
    "Could not connect to Tallyra. Please make sure Tallyra opens normally on this PC.";
constexpr char kNotLoggedIn[] =
    "Tallyra is not open or not logged in. Please open Tallyra, log in to your company, and then "
    "ask again.";
constexpr char kLoginFailed[] =
    "Could not log in to Tallyra with the saved username, password and company. Please check them "
    "in the settings, or open Tallyra and log in yourself.";

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake objects fail any call made from a thread other than the one that created them, so
    // COM is set up on the test's own thread before anything is created.
    platform::com_initialize_sta();
    // Starts each test with none of the four settings, whatever the surrounding environment holds.
    for (test_support::ScopedEnv* variable : {&user_, &password_, &db_, &dcf_}) variable->unset();
  }

  // Sets only the three settings that Login needs; the DCF path is left unset so the default is
  // used.
  void set_credentials() {
    user_.set("ADMIN");
    password_.set("s3cret");
    db_.set("ACC-0001.FDB");
  }

  // The failure keeps its default times of -1, so every call to the member fails, on every
  // application object the factory creates.
  void fail_always(const std::string& member, platform::HResult hr) {
    script_.setup = [member, hr](FakeObject& app) {
      Failure failure;
      failure.hr = hr;
      app.fail(member, failure);
    };
  }

  test_support::ScopedEnv user_{"TALLYR_USER"};
  test_support::ScopedEnv password_{"TALLYR_PASSWORD"};
  test_support::ScopedEnv db_{"TALLYR_DB"};
  test_support::ScopedEnv dcf_{"TALLYR_DCF"};
  AppScript script_;
  AppSlot slot_;
};

TEST_F(LoginTest, NotInstalled) {
  // Nothing registers the application: the class store answers CO_E_CLASSSTRING.
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_FALSE(app.error().is_com());
  EXPECT_EQ(app.error().text(), kNotInstalled);
  EXPECT_EQ(slot_.app, nullptr);
}

TEST_F(LoginTest, OtherCreationFailuresShowTheComText) {
  script_.create_failure = 0x80080005;
  platform::ErrorInfo info;
  info.description = u"Server execution failed\r\n";
  script_.create_error_info = info;
  fake::RegisteredApp registered(script_);
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_FALSE(app.error().is_com());
  // The trailing "\r\n" of the error description is trimmed before it goes inside the parentheses.
  EXPECT_EQ(app.error().text(), std::string(kCannotConnect) + " (Server execution failed)");
  EXPECT_EQ(slot_.app, nullptr);
}

TEST_F(LoginTest, CreationWithoutAnObject) {
  script_.create_nothing = true;
  fake::RegisteredApp registered(script_);
  Result<platform::ComRef> created = create_app();
  ASSERT_FALSE(created.ok());
  EXPECT_TRUE(created.error().is_com());
  // The factory answered success with no object, so the error carries code 0 and the system's text
  // for 0.
  EXPECT_EQ(created.error().hresult(), 0u);
  const std::string system_text = platform::utf16_to_utf8(platform::system_message(0));
  EXPECT_EQ(created.error().text(), system_text);

  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error().text(), std::string(kCannotConnect) + " (" + system_text + ")");
}

TEST_F(LoginTest, LoggedInAlreadyNeedsNoSettings) {
  fake::RegisteredApp registered(script_);
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(*app, slot_.app);
  EXPECT_EQ(script_.apps.at(0)->count("Login"), 0);

  // The next job finds the object in the slot and asks IsLogin only.
  ASSERT_TRUE(ensure_login(slot_).ok());
  EXPECT_EQ(script_.creations, 1);
  // The second call reuses the object in the slot: there is still only one creation, and IsLogin
  // was asked once by each call.
  EXPECT_EQ(script_.apps.at(0)->count("IsLogin"), 2);
}

TEST_F(LoginTest, NotLoggedInWithoutAllThreeSettings) {
  script_.logged_in = false;
  fake::RegisteredApp registered(script_);
  for (test_support::ScopedEnv* missing : {&user_, &password_, &db_}) {
    set_credentials();
    missing->set(" ${TALLYR_SETTING} ");  // an unexpanded placeholder counts as empty
    Result<platform::ComRef> app = ensure_login(slot_);
    ASSERT_FALSE(app.ok());
    EXPECT_FALSE(app.error().is_com());
    EXPECT_EQ(app.error().text(), kNotLoggedIn);
    EXPECT_EQ(slot_.app, nullptr);  // the next job starts with a fresh object
  }
  EXPECT_TRUE(script_.logins.empty());
  // Each failed attempt clears the slot, so each of the three attempts creates a new object. Login
  // is never called with an incomplete set.
  EXPECT_EQ(script_.creations, 3);
}

TEST_F(LoginTest, LogsInWithTheSettingsInLoginsOrder) {
  script_.logged_in = false;
  fake::RegisteredApp registered(script_);
  set_credentials();
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(slot_.app, *app);
  ASSERT_EQ(script_.logins.size(), 1u);
  // The arguments go in the order user, password, DCF path, database; the DCF path is the built-in
  // default when TALLYR_DCF is unset.
  EXPECT_EQ(script_.logins[0], (std::vector<std::string>{"ADMIN", "s3cret",
                                                         "C:\\Corvane\\TallyraSuite\\Share\\"
                                                         "Default.DCF",
                                                         "ACC-0001.FDB"}));
  // After Login, IsLogin is asked again to confirm the result.
  EXPECT_EQ(script_.apps.at(0)->calls().back().member, "IsLogin");

  // A DCF path from the environment replaces the default.
  slot_.app.reset();
  dcf_.set("  D:\\Tallyra\\Share\\Company.DCF ");
  ASSERT_TRUE(ensure_login(slot_).ok());
  EXPECT_EQ(script_.logins.at(1).at(2), "D:\\Tallyra\\Share\\Company.DCF");
}

TEST_F(LoginTest, LoginFailureShowsTheApplicationsText) {
  script_.logged_in = false;
  script_.setup = [](FakeObject& app) {
    Failure failure;
    failure.hr = platform::kDispEException;
    failure.excep.description = u"Invalid user name or password.";
    app.fail("Login", failure);
  };
  fake::RegisteredApp registered(script_);
  set_credentials();
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_FALSE(app.error().is_com());
  EXPECT_EQ(app.error().text(), std::string(kLoginFailed) + " (Invalid user name or password.)");
  EXPECT_EQ(slot_.app, nullptr);
}

TEST_F(LoginTest, LoginThatLeavesTheApplicationLoggedOut) {
  script_.logged_in = false;
  script_.login_works = false;
  fake::RegisteredApp registered(script_);
  set_credentials();
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_FALSE(app.error().is_com());
  // Login itself succeeded but IsLogin still answers false, so there is no COM text to add in
  // parentheses.
  EXPECT_EQ(app.error().text(), kLoginFailed);
  EXPECT_EQ(slot_.app, nullptr);
}

TEST_F(LoginTest, IsLoginFailingAfterLoginIsAComError) {
  script_.logged_in = false;
  script_.setup = [](FakeObject& app) {
    Failure failure;
    failure.hr = 0x80010108;  // even a lost connection starts nothing over here
    // The first IsLogin succeeds and answers false, which leads to Login. Only the check after
    // Login fails.
    failure.skip = 1;
    app.fail("IsLogin", failure);
  };
  fake::RegisteredApp registered(script_);
  set_credentials();
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_TRUE(app.error().is_com());
  EXPECT_EQ(app.error().hresult(), 0x80010108u);
  EXPECT_EQ(slot_.app, nullptr);
  // A lost connection after Login clears the slot but is not retried with a new object.
  EXPECT_EQ(script_.creations, 1);
}

TEST_F(LoginTest, IsLoginFailingOtherwiseKeepsTheObject) {
  fail_always("IsLogin", 0x80004005);
  fake::RegisteredApp registered(script_);
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_TRUE(app.error().is_com());
  EXPECT_EQ(app.error().hresult(), 0x80004005u);
  // A failure that is not a lost connection keeps the object in the slot for the next job.
  EXPECT_NE(slot_.app, nullptr);
  EXPECT_EQ(script_.creations, 1);
}

TEST_F(LoginTest, LostConnectionOnIsLoginGetsOneFreshObject) {
  // The first object has lost its connection; the second one answers.
  script_.setup = [this](FakeObject& app) {
    // creations is counted before make_app runs setup, so only the first object sees 1.
    if (script_.creations == 1) {
      Failure failure;
      failure.hr = 0x800706BA;
      app.fail("IsLogin", failure);
    }
  };
  fake::RegisteredApp registered(script_);
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(script_.creations, 2);
  EXPECT_EQ(slot_.app, script_.apps.at(1));
}

TEST_F(LoginTest, LostConnectionThatStaysEndsAfterOneFreshObject) {
  fail_always("IsLogin", 0x800706BE);
  fake::RegisteredApp registered(script_);
  Result<platform::ComRef> app = ensure_login(slot_);
  ASSERT_FALSE(app.ok());
  EXPECT_TRUE(app.error().is_com());
  EXPECT_EQ(app.error().hresult(), 0x800706BEu);
  // The retry creates one new object and no more. When that object fails as well, the error is
  // returned and the slot is cleared.
  EXPECT_EQ(script_.creations, 2);
  EXPECT_EQ(slot_.app, nullptr);
}

TEST(IsDisconnectTest, TheFiveCodes) {
  for (const std::uint32_t code :
       {0x800401FDu, 0x800706BAu, 0x800706BEu, 0x80010105u, 0x80010108u}) {
    EXPECT_TRUE(is_disconnect(code)) << std::hex << code;
    EXPECT_TRUE(is_lost_connection(ToolError::com("", code)));
  }
  for (const std::uint32_t code : {0u, 0x80004005u, 0x8001010Eu, 0x800706BBu, 0x80020009u}) {
    EXPECT_FALSE(is_disconnect(code)) << std::hex << code;
  }
  // is_lost_connection goes by the error's kind, not its text: an internal error whose text looks
  // like a disconnect code does not count.
  EXPECT_FALSE(is_lost_connection(ToolError::internal("0x80010108")));
}

}  // namespace
}  // namespace tallyra
