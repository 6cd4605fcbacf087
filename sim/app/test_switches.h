// The process-wide state of the stand-in's test switches (environment settings TALLYRA_SIM_*).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/com.h"

namespace tallyra::sim {

// Sleeps as TALLYRA_SIM_DELAY asks for this member, then gives the failure that TALLYRA_SIM_FAIL
// asks for this call, if any (see switch_rules.h). Both settings are read at every call. Call
// counts belong to the process, not to an application object, so that "once" means once even
// across fresh application objects. The settings are read once, on first use.
// An injected failure's outcome is `injected_outcome` of its code (DISP_E_EXCEPTION carries the
// description "Injected failure").
// `before` is the failure to give instead of running the member; `after` the one to give once the
// member has run (a rule with "after"), its own outcome then being dropped. Both are plain codes,
// so that the answer of a call with no switch set costs nothing to hand back.
struct InjectedFailures {
  std::optional<platform::HResult> before;
  std::optional<platform::HResult> after;
};
InjectedFailures apply_test_switches(std::string_view class_name, std::string_view member);

namespace detail {
// True once the settings are read and name no rule.
inline std::atomic<bool> no_test_switch_rules = false;
}  // namespace detail

// True when no call has anything to count, wait for or fail: `apply_test_switches` would give
// nothing. Checked inline before it at every member call, since a large query makes hundreds of
// thousands of them and the full check costs as much as the member itself.
inline bool test_switches_idle() {
  return detail::no_test_switch_rules.load(std::memory_order_acquire);
}

// The outcome of an injected failure code (DISP_E_EXCEPTION raises "Injected failure").
platform::InvokeOutcome injected_outcome(platform::HResult hr);

// The delay that TALLYRA_SIM_DELAY asks for this member, in milliseconds (0 for none).
std::uint32_t test_delay_ms(std::string_view class_name, std::string_view member);

// Forgets the call counts and the settings read, so that a test starts as a fresh process would.
void reset_test_switch_counts();

// An on/off switch: on when the variable is set to anything but "", "0", "false" or "no".
bool switch_on(std::string_view variable);

}  // namespace tallyra::sim
