// The application object's members as the bridge calls them: flags 3 for every read and call.
#include "sim/app/application.h"

#include <gtest/gtest.h>

#include "fake_database.h"
#include "platform/text.h"
#include "sim_env.h"
#include "support/member_call.h"

namespace tallyra::sim {
namespace {

using platform::Variant;
using test_support::call_member;
using test_support::object_member;
using test_support::put_member;

// Fixture holding the simulated environment and the fake files whose options each test passes to
// new_application. Both live for the whole test.
class ApplicationTest : public ::testing::Test {
 protected:
  SimEnv env_;
  FakeFiles files_;
};

TEST_F(ApplicationTest, PropertiesAnswerToFlags3AndToEachFlagAlone) {
  auto app = new_application(files_.options());
  // call_member looks the name up and invokes it in one step. Version must come back as a BSTR
  // reading 5.2.0.812.
  const auto version = call_member(app, u"Version");
  ASSERT_EQ(version.hr, platform::kSOk);
  EXPECT_EQ(version.result.vt, platform::kVtBstr);
  EXPECT_EQ(platform::utf16_to_utf8(version.result.s), "5.2.0.812");

  const auto is_login = call_member(app, u"IsLogin");
  EXPECT_EQ(is_login.result.vt, platform::kVtBool);
  EXPECT_TRUE(is_login.result.b);

  // The id is looked up once and reused, so the loop tests invoke alone. Flag 1, flag 2 and 3
  // (both together) must all return the same version text.
  const auto id = app->get_id_of_name(u"Version");
  ASSERT_TRUE(id.ok());
  for (int flags : {1, 2, 3}) {
    EXPECT_EQ(app->invoke(id.value, static_cast<std::uint16_t>(flags), {}).result.s,
              version.result.s)
        << flags;
  }
}

TEST_F(ApplicationTest, NamesIgnoreCaseAndUnknownNamesFailInTheLookup) {
  auto app = new_application(files_.options());
  // Lookup ignores case, so islogin and IsLogin give one id. An unknown or empty name fails at the
  // lookup with kDispEUnknownName rather than giving an id.
  EXPECT_EQ(app->get_id_of_name(u"islogin").value, app->get_id_of_name(u"IsLogin").value);
  EXPECT_EQ(app->get_id_of_name(u"NoSuchMember").hr, platform::kDispEUnknownName);
  EXPECT_EQ(app->get_id_of_name(u"").hr, platform::kDispEUnknownName);
  // An id that no name handed out, here 99, fails at invoke. It gets the same code that a put on a
  // read-only member gets below.
  EXPECT_EQ(app->invoke(99, platform::kDispatchMethodOrGet, {}).hr, 0x80020003u);
}

TEST_F(ApplicationTest, ReadOnlyMembersRefusePutsAndWrongArgumentCounts) {
  auto app = new_application(files_.options());
  EXPECT_EQ(put_member(app, u"Version", Variant::bstr(u"6")).hr, 0x80020003u);
  // Giving one argument to Version, or one to Login, is refused with 0x8002000E instead of being
  // ignored.
  EXPECT_EQ(call_member(app, u"Version", {Variant::i4(1)}).hr, 0x8002000Eu);
  EXPECT_EQ(call_member(app, u"Login", {Variant::bstr(u"a")}).hr, 0x8002000Eu);
}

TEST_F(ApplicationTest, DbManagerIsOneObject) {
  auto app = new_application(files_.options());
  auto first = object_member(app, u"DBManager");
  ASSERT_TRUE(first);
  // A second read of DBManager yields the same object reference, not a new object.
  EXPECT_EQ(first, object_member(app, u"DBManager"));
  // NewDataSet called with no arguments is refused with the same argument-count code.
  EXPECT_EQ(call_member(first, u"NewDataSet").hr, 0x8002000Eu);
}

}  // namespace
}  // namespace tallyra::sim
