/*
 * Checks env_get, env_get_path and env_unset against one variable set through ScopedEnv. An unset
 * variable reads as no value and an empty one as an empty value. Text with multibyte UTF-8, '=',
 * ';' and '%' comes back byte for byte as a string and as a path, and so does a 5000-character
 * value.
 */
#include "platform/env.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/scoped_env.h"

namespace tallyra::platform {
namespace {

using test_support::ScopedEnv;

constexpr char kName[] = "TALLYRA_PLATFORM_TEST_VARIABLE";

TEST(EnvTest, AbsentAndEmptyAreDistinct) {
  ScopedEnv variable(kName);
  variable.unset();
  EXPECT_EQ(env_get(kName), std::nullopt);
  EXPECT_EQ(env_get_path(kName), std::nullopt);

  variable.set("");
  EXPECT_EQ(env_get(kName), "");
  // ASSERT rather than EXPECT, so that the dereference below runs only when a path came back.
  ASSERT_TRUE(env_get_path(kName).has_value());
  EXPECT_TRUE(env_get_path(kName)->empty());
}

TEST(EnvTest, ValuesRoundTripAsUtf8) {
  ScopedEnv variable(kName);
  const std::string value = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC =;%x%";
  variable.set(value);
  EXPECT_EQ(env_get(kName), value);
  EXPECT_EQ(env_get_path(kName), path_from_utf8(value));
  variable.set(std::string(5000, 'x'));  // longer than any first guess at the size
  EXPECT_EQ(env_get(kName), std::string(5000, 'x'));
}

TEST(EnvTest, UnsetRemovesTheVariable) {
  ScopedEnv variable(kName);
  variable.set("x");
  env_unset(kName);
  EXPECT_EQ(env_get(kName), std::nullopt);
}

}  // namespace
}  // namespace tallyra::platform
