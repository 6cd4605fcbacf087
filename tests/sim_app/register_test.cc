// The class registration that the Linux server makes at start, reached through the COM seam.
#include "sim/app/register.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "sim_env.h"
#include "support/member_call.h"

namespace tallyra::sim {
namespace {

using test_support::call_member;
// Every test unregisters the class when it ends, so a registration made in one test isn't seen by
// the next.
class RegisterTest : public ::testing::Test {
 protected:
  ~RegisterTest() override { platform::unregister_com_class(kStandinProgId); }
  SimEnv env_;
};

TEST_F(RegisterTest, CreatesApplicationObjects) {
  register_standin_application();
  // The version check below shows that the created object is the application.
  const auto created = platform::create_instance(u"Tallyr.BizApp");
  ASSERT_EQ(created.hr, platform::kSOk);
  ASSERT_TRUE(created.value);
  const auto version = call_member(created.value, u"Version");
  EXPECT_EQ(platform::utf16_to_utf8(version.result.s), "5.2.0.812");
  // Each create_instance returns a new object.
  EXPECT_NE(platform::create_instance(u"Tallyr.BizApp").value, created.value);
}

TEST_F(RegisterTest, NotInstalledTakesTheClassOut) {
  register_standin_application();
  // With TALLYRA_SIM_NOT_INSTALLED set, registering again removes the class, so creation reports a
  // class-string failure.
  env_.set("TALLYRA_SIM_NOT_INSTALLED", "1");
  register_standin_application();
  EXPECT_EQ(platform::create_instance(u"Tallyr.BizApp").hr, platform::kCoEClassString);
}

TEST_F(RegisterTest, CreationCanBeMadeToFail) {
  // The :once suffix makes only the first creation fail with the given code; the next one
  // succeeds.
  env_.set("TALLYRA_SIM_FAIL", "Create=0x80080005:once");
  register_standin_application();
  EXPECT_EQ(platform::create_instance(u"Tallyr.BizApp").hr, 0x80080005u);
  EXPECT_EQ(platform::create_instance(u"Tallyr.BizApp").hr, platform::kSOk);
}

}  // namespace
}  // namespace tallyra::sim
