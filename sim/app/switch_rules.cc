/*
 * Parses two semicolon-separated rule lists. A fail rule reads "member=0xCODE", optionally
 * followed by ":once" or ":always", then ":after", then "@N" for the call it applies to. A delay
 * rule reads "member=milliseconds". Entries that do not parse are dropped without error while the
 * rest are kept. rule_names matches a rule's member against a class name and a member name, with
 * or without a "Class." prefix.
 */
#include "sim/app/switch_rules.h"

#include <charconv>
#include <optional>

#include "sim/app/names.h"

namespace tallyra::sim {
namespace {

// Delays longer than 600000 ms are rejected.
constexpr std::uint32_t kLongestDelayMs = 600000;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text that is all whitespace trims to empty.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// An ASCII letter or underscore first, then letters, digits or underscores.
bool is_identifier(std::string_view text) {
  if (text.empty()) return false;
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (!letter(text.front())) return false;
  for (char c : text) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool is_member_name(std::string_view text) {
  const auto dot = text.find('.');
  // At most one dot is allowed: in "A.B.C" the part after the first dot, "B.C", is not an
  // identifier.
  if (dot == std::string_view::npos) return is_identifier(text);
  return is_identifier(text.substr(0, dot)) && is_identifier(text.substr(dot + 1));
}

template <typename Number>
std::optional<Number> parse_number(std::string_view text, int base) {
  Number value{};
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // The whole text must be consumed, so "12x" is rejected. A number too large for the type also
  // fails.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// "0x" followed by one to eight hexadecimal digits, the failure bit set.
std::optional<platform::HResult> parse_hresult(std::string_view text) {
  // Lengths 3 to 10 leave one to eight hexadecimal digits after the prefix, which is removed
  // because from_chars does not accept it.
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return std::nullopt;
  }
  const auto hr = parse_number<platform::HResult>(text.substr(2), 16);
  // Only codes that platform::failed treats as failures are kept.
  if (!hr || !platform::failed(*hr)) return std::nullopt;
  return hr;
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Splits "name=value" into its trimmed halves; nullopt when there is no valid name.
std::optional<std::pair<std::string_view, std::string_view>> split_entry(std::string_view entry) {
  const auto equals = entry.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const auto name = trim(entry.substr(0, equals));
  if (!is_member_name(name)) return std::nullopt;
  return std::pair{name, trim(entry.substr(equals + 1))};
}

template <typename Parse>
void for_each_entry(std::string_view text, Parse parse) {
  while (!text.empty()) {
    // When there is no semicolon, substr takes the whole rest. Empty entries are skipped, so
    // "a=1;;b=2;" gives two entries.
    const auto semicolon = text.find(';');
    const auto entry = trim(text.substr(0, semicolon));
    if (!entry.empty()) parse(entry);
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
}

std::optional<FailRule> parse_fail_rule(std::string_view entry) {
  const auto parts = split_entry(entry);
  if (!parts) return std::nullopt;
  FailRule rule;
  rule.member = std::string(parts->first);
  auto spec = parts->second;

  const auto at = spec.find('@');
  if (at != std::string_view::npos) {
    const auto count = trim(spec.substr(at + 1));
    // The count must be plain digits and at least 1; "@0" or "@x" rejects the whole rule.
    const auto call = all_digits(count) ? parse_number<std::uint64_t>(count, 10) : std::nullopt;
    if (!call || *call == 0) return std::nullopt;
    rule.call = *call;
    spec = trim(spec.substr(0, at));
  }
  // The words after the code: at most one of once and always, then after.
  bool counted = false;
  // Words are read from the right, and once a once or always is seen no further word is allowed.
  // So "after" must come last: "0x80004005:once:after" is accepted, while "0x80004005:after:once"
  // and a repeated word are rejected.
  for (auto colon = spec.rfind(':'); colon != std::string_view::npos; colon = spec.rfind(':')) {
    const auto word = trim(spec.substr(colon + 1));
    if (same_name(word, "after") && !rule.after && !counted) {
      rule.after = true;
    } else if ((same_name(word, "once") || same_name(word, "always")) && !counted) {
      rule.mode = same_name(word, "once") ? FailMode::kOnce : FailMode::kAlways;
      counted = true;
    } else {
      return std::nullopt;
    }
    spec = trim(spec.substr(0, colon));
  }
  const auto hr = parse_hresult(spec);
  if (!hr) return std::nullopt;
  rule.hr = *hr;
  return rule;
}

std::optional<DelayRule> parse_delay_rule(std::string_view entry) {
  const auto parts = split_entry(entry);
  // The value must be digits only, with no sign or unit.
  if (!parts || !all_digits(parts->second)) return std::nullopt;
  const auto ms = parse_number<std::uint32_t>(parts->second, 10);
  if (!ms || *ms > kLongestDelayMs) return std::nullopt;
  return DelayRule{std::string(parts->first), *ms};
}

}  // namespace

std::vector<FailRule> parse_fail_rules(std::string_view text) {
  std::vector<FailRule> rules;
  for_each_entry(text, [&](std::string_view entry) {
    if (auto rule = parse_fail_rule(entry)) rules.push_back(std::move(*rule));
  });
  return rules;
}

std::vector<DelayRule> parse_delay_rules(std::string_view text) {
  std::vector<DelayRule> rules;
  for_each_entry(text, [&](std::string_view entry) {
    if (auto rule = parse_delay_rule(entry)) rules.push_back(std::move(*rule));
  });
  return rules;
}

bool rule_names(std::string_view rule_member, std::string_view class_name,
                std::string_view member) {
  const auto dot = rule_member.find('.');
  // A rule with no class part matches the member on any class.
  if (dot == std::string_view::npos) return same_name(rule_member, member);
  return same_name(rule_member.substr(0, dot), class_name) &&
         same_name(rule_member.substr(dot + 1), member);
}

}  // namespace tallyra::sim
