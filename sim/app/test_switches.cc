/*
 * Keeps one process-wide SwitchState behind a single mutex, filled from TALLYRA_SIM_DELAY and
 * TALLYRA_SIM_FAIL. apply_test_switches loads the settings if needed, finds the member's delay,
 * counts the call against the failure rules, then sleeps outside the lock and hands back the
 * failure as `before` or `after`. load_settings reparses a setting only when its text has changed.
 * It also publishes the atomic flag that test_switches_idle reads. reset_test_switch_counts zeroes
 * the counts and marks the settings unread, so the next call reads the environment again.
 */
#include "sim/app/test_switches.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "common/mutex.h"
#include "platform/env.h"
#include "sim/app/names.h"
#include "sim/app/outcomes.h"
#include "sim/app/switch_rules.h"

namespace tallyra::sim {
namespace {

struct SwitchState {
  Mutex mutex;  // guards the rules read from the environment and the counts of calls
  // The environment text the failure rules were parsed from. A reload reparses, and restarts the
  // counts, only when the new text differs from it.
  std::string fail_text GUARDED_BY(mutex);
  std::vector<FailRule> fail_rules GUARDED_BY(mutex);
  // Indexed like fail_rules: entry i counts the calls of the member that rule i names.
  std::vector<std::uint64_t> calls GUARDED_BY(mutex);  // one count per rule
  std::string delay_text GUARDED_BY(mutex);
  std::vector<DelayRule> delay_rules GUARDED_BY(mutex);
  // The settings are read on first use and again after reset_test_switch_counts(): reading the
  // environment on each of the many calls of a large query costs more than the query itself.
  bool loaded GUARDED_BY(mutex) = false;
};

// An unset variable reads as empty, so unset and empty give the same text. At first load this
// equals the initial empty texts, so nothing is parsed.
std::string env_text(std::string_view variable) {
  return platform::env_get(variable).value_or(std::string());
}

void load_settings(SwitchState& s) REQUIRES(s.mutex) {
  // Once loaded, calls skip the environment until reset_test_switch_counts clears this flag.
  if (s.loaded) return;
  s.loaded = true;
  auto delay = env_text("TALLYRA_SIM_DELAY");
  if (delay != s.delay_text) {
    s.delay_rules = parse_delay_rules(delay);
    s.delay_text = std::move(delay);
  }
  auto fail = env_text("TALLYRA_SIM_FAIL");
  if (fail != s.fail_text) {
    s.fail_rules = parse_fail_rules(fail);
    s.calls.assign(s.fail_rules.size(), 0);
    s.fail_text = std::move(fail);
  }
  // Publishes whether any rule exists; when none does, test_switches_idle lets callers skip
  // apply_test_switches. Stored after the rules are set.
  detail::no_test_switch_rules.store(s.fail_rules.empty() && s.delay_rules.empty(),
                                     std::memory_order_release);
}

SwitchState& state() {
  // Built on first use; a function-local static is initialised once, even when first calls come
  // from several threads.
  static SwitchState instance;
  return instance;
}

std::uint32_t delay_ms(SwitchState& s, std::string_view class_name, std::string_view member)
    REQUIRES(s.mutex) {
  // The first delay rule that names the member wins; later rules for it are never read.
  for (const auto& rule : s.delay_rules) {
    if (rule_names(rule.member, class_name, member)) return rule.milliseconds;
  }
  return 0;
}

// Counts this call for every rule that names the member; the first rule that fires wins.
std::optional<const FailRule*> injected_failure(SwitchState& s, std::string_view class_name,
                                                std::string_view member) REQUIRES(s.mutex) {
  std::optional<const FailRule*> failure;
  for (std::size_t i = 0; i < s.fail_rules.size(); ++i) {
    const auto& rule = s.fail_rules[i];
    if (!rule_names(rule.member, class_name, member)) continue;
    // Every matching rule counts the call, even after an earlier rule has fired, so each count
    // stays equal to the member's calls. For "Next=...@2": with once, calls 1 and 3 pass and call
    // 2 fails; with always, calls 2, 3 and on fail.
    const auto call = ++s.calls[i];
    const bool fires = rule.mode == FailMode::kOnce ? call == rule.call : call >= rule.call;
    if (fires && !failure) failure = &rule;
  }
  return failure;
}

}  // namespace

InjectedFailures apply_test_switches(std::string_view class_name, std::string_view member) {
  auto& s = state();
  std::uint32_t delay = 0;
  std::optional<platform::HResult> failure;
  bool after = false;
  {
    MutexLock lock(s.mutex);
    load_settings(s);
    delay = delay_ms(s, class_name, member);
    if (auto rule = injected_failure(s, class_name, member)) {
      failure = (*rule)->hr;
      after = (*rule)->after;
    }
  }
  // Slept after the lock is released, so a delayed call does not hold up other threads' members.
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  InjectedFailures injected;
  if (failure && after) injected.after = *failure;
  if (failure && !after) injected.before = *failure;
  return injected;
}

platform::InvokeOutcome injected_outcome(platform::HResult hr) {
  // Only DISP_E_EXCEPTION becomes a raised error with a description; every other code is returned
  // through fails.
  if (hr == platform::kDispEException) return raises("Injected failure");
  return fails(hr);
}

std::uint32_t test_delay_ms(std::string_view class_name, std::string_view member) {
  auto& s = state();
  // Looks up the delay alone: no call is counted and nothing sleeps.
  MutexLock lock(s.mutex);
  load_settings(s);
  return delay_ms(s, class_name, member);
}

void reset_test_switch_counts() {
  auto& s = state();
  MutexLock lock(s.mutex);
  // Zeroed here as well, because a reload with an unchanged failure text keeps the counts it
  // finds.
  s.calls.assign(s.fail_rules.size(), 0);
  s.loaded = false;
  // Cleared so that test_switches_idle turns false and the next member call goes through
  // apply_test_switches, which rereads the environment. Left true, a newly set switch would never
  // be seen.
  detail::no_test_switch_rules.store(false, std::memory_order_release);
}

bool switch_on(std::string_view variable) {
  const auto value = env_text(variable);
  // Read from the environment anew on each call, not cached. "0" must match exactly; "false" and
  // "no" are compared through same_name.
  return !value.empty() && value != "0" && !same_name(value, "false") && !same_name(value, "no");
}

}  // namespace tallyra::sim
