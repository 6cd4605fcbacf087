#include "tallyr/env_value.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace tallyra {
namespace {

TEST(EnvValueTest, TrimsAndRefusesPlaceholders) {
  test_support::ScopedEnv variable("TALLYRA_BRIDGE_TEST_SETTING");
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {
      {"  admin \t", "admin"},
      {"", ""},
      {"${TALLYR_USER}", ""},
      {"  ${TALLYR_USER}  ", ""},  // blanks around a placeholder do not save it
      {"$", "$"},
      {"a${b}", "a${b}"},
      {"\xE2\x80\x83"
       "Ahmad\xC2\xA0",
       "Ahmad"},  // Unicode blanks count as white space
  };
  for (const auto& c : cases) {
    variable.set(c.value);
    EXPECT_EQ(env_value("TALLYRA_BRIDGE_TEST_SETTING"), c.expected) << c.value;
  }
  variable.unset();
  EXPECT_EQ(env_value("TALLYRA_BRIDGE_TEST_SETTING"), "");
}

}  // namespace
}  // namespace tallyra
