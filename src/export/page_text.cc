/*
 * Turns JSON field values and amounts into the texts of the printable page.
 */
#include "export/page_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "text/unicode.h"

namespace tallyra {

std::string value_text(const Json& row, std::string_view field) {
  if (!row.is_object()) return {};
  const auto it = row.find(field);
  if (it == row.end()) return {};
  if (it->is_string()) return std::string(text::trim(it->get_ref<const std::string&>()));
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  if (it->is_number()) return it->dump();
  return {};
}

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string format_money(double x) {
  // Rounding the absolute value keeps the sign out of the cents: 1234.5 gives 123450 cents,
  // printed as 1,234.50.
  const double scaled = std::round(std::fabs(x) * 100.0);
  std::int64_t cents = 0;
  if (std::isnan(scaled)) {
    cents = 0;
  } else if (scaled >= 9223372036854775808.0) {  // 2^63: beyond every int64
    cents = std::numeric_limits<std::int64_t>::max();
  } else {
    cents = static_cast<std::int64_t>(scaled);
  }
  const std::string whole = std::to_string(cents / 100);
  std::string out = x < 0 ? "-" : "";
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: 1234567 gives
    // 1,234,567.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  // cents is never negative here, so rest is 0 to 99 and always gives two digits.
  const std::int64_t rest = cents % 100;
  out += '.';
  out += static_cast<char>('0' + rest / 10);
  out += static_cast<char>('0' + rest % 10);
  return out;
}

std::string format_quantity(double q) {
  if (!std::isfinite(q)) return {};
  // This also catches -0.0, which would otherwise print as -0.
  if (q == 0) return "0";
  // 400 bytes hold the largest double in fixed notation, 309 digits, with its sign and decimals.
  char buffer[400];
  const bool whole = std::trunc(q) == q;
  const auto done =
      whole ? std::to_chars(buffer, buffer + sizeof buffer, q, std::chars_format::fixed, 0)
            : std::to_chars(buffer, buffer + sizeof buffer, q, std::chars_format::fixed, 2);
  if (done.ec != std::errc()) return {};
  return std::string(buffer, done.ptr);
}

bool number_of(const Json& row, std::string_view field, double& out) {
  if (!row.is_object()) return false;
  const auto it = row.find(field);
  if (it == row.end() || !it->is_number()) return false;
  // An integer JSON number is converted to double here too.
  out = it->get<double>();
  return true;
}

}  // namespace tallyra
