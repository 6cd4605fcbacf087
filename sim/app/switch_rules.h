// The test switches that make members fail or answer slowly, read from their environment texts.
//
//   TALLYRA_SIM_FAIL  = "Member=0xHRESULT[:once|:always][:after][@N];..."
//   TALLYRA_SIM_DELAY = "Member=milliseconds;..."
//
// Member is a member name ("Next") or a class and a member ("Dataset.Next"), matched without regard
// to letter case. A failure rule counts the calls of its member in this process: "once" (the
// default) fails call N only, "always" fails call N and every later one; N is 1 when not given.
// With "after" the member does its work first and then reports the failure, as when the
// connection drops after a Save reached the application.
// The HRESULT is written in hexadecimal and must be a failure code. Blanks around entries and
// parts are allowed. An entry that does not follow this form is ignored; the others still apply.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com.h"

namespace tallyra::sim {

enum class FailMode { kOnce, kAlways };

struct FailRule {
  std::string member;
  platform::HResult hr = 0;
  FailMode mode = FailMode::kOnce;
  std::uint64_t call = 1;  // the first call that fails, counted from 1
  bool after = false;      // the member runs before the failure is reported
};

struct DelayRule {
  std::string member;
  std::uint32_t milliseconds = 0;
};

std::vector<FailRule> parse_fail_rules(std::string_view text);
std::vector<DelayRule> parse_delay_rules(std::string_view text);

// Whether a rule's member ("Next" or "Dataset.Next") names `member` of class `class_name`.
bool rule_names(std::string_view rule_member, std::string_view class_name, std::string_view member);

}  // namespace tallyra::sim
