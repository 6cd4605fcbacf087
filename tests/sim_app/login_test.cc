// Login and the login switches: not logged in, credentials, the company named by Login, and an
// application whose login never shows.
#include <gtest/gtest.h>

#include "fake_database.h"
#include "platform/text.h"
#include "sim/app/application.h"
#include "sim_env.h"
#include "support/member_call.h"

namespace tallyra::sim {
namespace {

using platform::ComRef;
using platform::InvokeOutcome;
using platform::Variant;
using test_support::call_member;
using test_support::object_member;

// The fake company answers only the probe SELECT, and "/no/such.fdb" is listed as missing, so
// opening that file fails.
class LoginTest : public ::testing::Test {
 protected:
  LoginTest() {
    FakeResult one;
    one.columns = {{"N", ColumnKind::kInteger, 0}};
    one.rows = {{std::int64_t{1}}};
    files_.company->results["SELECT 1 AS N FROM RDB$DATABASE"] = one;
    files_.missing = {"/no/such.fdb"};
  }

  // The arguments are user, password, a fixed DCF path and the database name, which defaults to
  // "DEMO".
  static InvokeOutcome login(const ComRef& app, std::u16string user, std::u16string password,
                             std::u16string database = u"DEMO") {
    return call_member(app, u"Login",
                       {Variant::bstr(std::move(user)), Variant::bstr(std::move(password)),
                        Variant::bstr(u"C:\\Default.DCF"), Variant::bstr(std::move(database))});
  }
  static bool is_login(const ComRef& app) { return call_member(app, u"IsLogin").result.b; }
  // Gives the outcome code of NewDataSet on the probe query, which shows whether the application
  // can reach a database.
  static platform::HResult select(const ComRef& app) {
    auto manager = object_member(app, u"DBManager");
    return call_member(manager, u"NewDataSet", {Variant::bstr(u"SELECT 1 AS N FROM RDB$DATABASE")})
        .hr;
  }
  static std::string description(const InvokeOutcome& outcome) {
    return platform::utf16_to_utf8(outcome.excep.description);
  }

  SimEnv env_;
  FakeFiles files_;
};

// With NOT_LOGGED_IN set, the application starts logged out, and NewDataSet fails. Login succeeds
// only with exactly the user and password from the switches: "admin" in lower case is refused, and
// so are empty values. A successful Login returns an empty Variant.
TEST_F(LoginTest, NotLoggedInUntilLoginWithTheSwitchCredentials) {
  env_.set("TALLYRA_SIM_NOT_LOGGED_IN", "1");
  env_.set("TALLYRA_SIM_USER", "ADMIN");
  env_.set("TALLYRA_SIM_PASSWORD", "s3cret");
  auto app = new_application(files_.options());
  EXPECT_FALSE(is_login(app));
  EXPECT_EQ(select(app), platform::kDispEException);

  const InvokeOutcome wrong[] = {login(app, u"ADMIN", u"nope"), login(app, u"admin", u"s3cret"),
                                 login(app, u"", u"")};
  for (const auto& outcome : wrong) {
    EXPECT_EQ(outcome.hr, platform::kDispEException);
    EXPECT_EQ(description(outcome), "Invalid user name or password.");
  }
  EXPECT_FALSE(is_login(app));

  const auto right = login(app, u"ADMIN", u"s3cret");
  EXPECT_EQ(right.hr, platform::kSOk);
  EXPECT_EQ(right.result.vt, platform::kVtEmpty);
  EXPECT_TRUE(is_login(app));
  EXPECT_EQ(select(app), platform::kSOk);

  // A fresh application object starts logged out again.
  EXPECT_FALSE(is_login(new_application(files_.options())));
}

// With no password switch, every login is refused: empty values, ADMIN/ADMIN, and the switch user
// with an empty password.
TEST_F(LoginTest, WithoutSwitchCredentialsEveryLoginFails) {
  env_.set("TALLYRA_SIM_NOT_LOGGED_IN", "1");
  auto app = new_application(files_.options());
  EXPECT_EQ(description(login(app, u"", u"")), "Invalid user name or password.");
  EXPECT_EQ(description(login(app, u"ADMIN", u"ADMIN")), "Invalid user name or password.");
  env_.set("TALLYRA_SIM_USER", "ADMIN");
  EXPECT_EQ(description(login(app, u"ADMIN", u"")), "Invalid user name or password.");
  EXPECT_FALSE(is_login(app));
}

// "", "0", "false" and "No" leave the application logged in from the start, while "yes" starts it
// logged out.
TEST_F(LoginTest, SwitchValuesThatMeanOff) {
  for (const char* off : {"", "0", "false", "No"}) {
    env_.set("TALLYRA_SIM_NOT_LOGGED_IN", off);
    EXPECT_TRUE(is_login(new_application(files_.options()))) << off;
  }
  env_.set("TALLYRA_SIM_NOT_LOGGED_IN", "yes");
  EXPECT_FALSE(is_login(new_application(files_.options())));
}

// Creating the application opens no file. Login with a path opens exactly that path, and the
// following select uses it without opening again. "demo" then opens default.fdb, and a later empty
// name leaves the list at two entries.
TEST_F(LoginTest, LoginOpensTheNamedCompanyFile) {
  env_.set("TALLYRA_SIM_USER", "u");
  env_.set("TALLYRA_SIM_PASSWORD", "p");
  auto app = new_application(files_.options());
  EXPECT_EQ(login(app, u"u", u"p", u"/data/other.fdb").hr, platform::kSOk);
  EXPECT_EQ(*files_.opened, (std::vector<std::string>{"/data/other.fdb"}));
  EXPECT_EQ(select(app), platform::kSOk);
  EXPECT_EQ(files_.opened->size(), 1u);

  // "DEMO" (any case) and an empty name go back to the default company.
  EXPECT_EQ(login(app, u"u", u"p", u"demo").hr, platform::kSOk);
  EXPECT_EQ(select(app), platform::kSOk);
  EXPECT_EQ(*files_.opened, (std::vector<std::string>{"/data/other.fdb", "default.fdb"}));
  EXPECT_EQ(login(app, u"u", u"p", u"").hr, platform::kSOk);
  EXPECT_EQ(files_.opened->size(), 2u);
}

// When the named file cannot be opened, its open error text becomes the Login exception's
// description, and the application stays logged out.
TEST_F(LoginTest, AWrongCompanyFileFailsTheLogin) {
  env_.set("TALLYRA_SIM_NOT_LOGGED_IN", "1");
  env_.set("TALLYRA_SIM_USER", "u");
  env_.set("TALLYRA_SIM_PASSWORD", "p");
  auto app = new_application(files_.options());
  const auto outcome = login(app, u"u", u"p", u"/no/such.fdb");
  EXPECT_EQ(outcome.hr, platform::kDispEException);
  EXPECT_EQ(description(outcome), "cannot open /no/such.fdb");
  EXPECT_FALSE(is_login(app));
}

// With LOGIN_STAYS_OUT, a wrong password is still refused, and the right one returns kSOk, yet
// IsLogin stays false.
TEST_F(LoginTest, LoginStaysOut) {
  env_.set("TALLYRA_SIM_LOGIN_STAYS_OUT", "1");
  env_.set("TALLYRA_SIM_USER", "u");
  env_.set("TALLYRA_SIM_PASSWORD", "p");
  auto app = new_application(files_.options());
  EXPECT_FALSE(is_login(app));
  EXPECT_EQ(description(login(app, u"u", u"x")), "Invalid user name or password.");
  EXPECT_EQ(login(app, u"u", u"p").hr, platform::kSOk);
  EXPECT_FALSE(is_login(app));
}

}  // namespace
}  // namespace tallyra::sim
