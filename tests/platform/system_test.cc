/*
 * Checks that local_time_text() gives a date and time to the second and that logical_cpu_count()
 * reports at least one processor.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/process.h"

namespace tallyra::platform {
namespace {

TEST(SystemTest, LocalTimeIsDateAndTimeToTheSecond) {
  EXPECT_TRUE(std::regex_match(
      local_time_text(), std::regex(R"(\d{4}-(0[1-9]|1[0-2])-[0-3]\d [0-2]\d:[0-5]\d:[0-6]\d)")))
      << local_time_text();
}

TEST(SystemTest, AtLeastOneProcessor) { EXPECT_GE(logical_cpu_count(), 1u); }

}  // namespace
}  // namespace tallyra::platform
