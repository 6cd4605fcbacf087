// Test helper: every TALLYRA_SIM_* setting unset for the test's length (and restored after it),
// and the failure switches' call counts started afresh.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/env.h"
#include "sim/app/test_switches.h"
#include "support/scoped_env.h"

namespace tallyra::sim {

class SimEnv {
 public:
  SimEnv() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      saved_[i] = std::make_unique<test_support::ScopedEnv>(kNames[i]);
      saved_[i]->unset();
    }
    reset_test_switch_counts();
  }
  ~SimEnv() { reset_test_switch_counts(); }

  // Only for the names above, which are restored afterwards.
  void set(const std::string& name, const std::string& value) {
    platform::env_set(name, value);
    reset_test_switch_counts();  // the switches read their settings afresh
  }

 private:
  static constexpr std::array<const char*, 8> kNames{
      "TALLYRA_SIM_NOT_INSTALLED",   "TALLYRA_SIM_NOT_LOGGED_IN",
      "TALLYRA_SIM_LOGIN_STAYS_OUT", "TALLYRA_SIM_USER",
      "TALLYRA_SIM_PASSWORD",        "TALLYRA_SIM_FAIL",
      "TALLYRA_SIM_DELAY",           "TALLYRA_SIM_DB"};
  std::array<std::unique_ptr<test_support::ScopedEnv>, kNames.size()> saved_;
};

}  // namespace tallyra::sim
