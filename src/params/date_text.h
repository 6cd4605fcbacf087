// Date arguments: the one grammar by which every tool reads a date it is given, and the rule that a
// period given by its first and last day does not end before it starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "params/declare.h"

namespace tallyra::params {

// `text` trimmed of white space and read as "%Y-%m-%d": a year of one to four digits (0001 to
// 9999), a month and a day of one or two digits, a date that exists, nothing after it. The date
// comes back written as YYYY-MM-DD; nothing when the text is blank or is no such date.
std::optional<std::string> date_of(std::string_view text);

// The keys of a period's first and last day. A parameter type that has both fields is checked
// after reading (see `check` in params/read.h), whatever tool declares it.
inline constexpr const char* kPeriodStart = "date_from";
inline constexpr const char* kPeriodEnd = "date_to";
inline constexpr const char* kPeriodBackwards = "date_from is after date_to";

// Refuses with kPeriodBackwards, as the caller's input, when both values are texts holding dates
// and the first is the later one. Anything else passes: a blank date has its own meaning in each
// tool, and a text that is no date is refused by the tool with the message that names it.
Status period_refusal(const Json& start, const Json& end);

}  // namespace tallyra::params
