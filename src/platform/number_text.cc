/*
 * Turns decimal text into doubles by two routes. parse_decimal first tries plain_decimal, which
 * reads at most 15 digits as one integer plus a count of fraction digits and divides once by a
 * power of ten. Any other text has its sign stripped, is matched against the number words when
 * they are allowed, is checked by has_number_syntax and is then read by std::from_chars, with
 * leading_exponent settling an out-of-range result. The UTF-16 entry points use only the plain
 * route and leave the rest to their callers.
 */
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tallyra::platform {
namespace {

// Only the capitals of `text` are lowered, so `word` must be written in lower case; texts of
// differing length never match.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
  return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The decimal exponent of the leading significant digit of a number that passed the syntax check
// ("0.00123" -> -3, "123e5" -> 7); only its sign is needed.
long long leading_exponent(std::string_view number) {
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
      digits.remove_prefix(1);
    // Capped at a billion so that a long run of exponent digits cannot overflow; only the sign of
    // the result is used.
    for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  // Returning -1 makes an all-zero mantissa count as too small, never as too large.
  if (first == std::string_view::npos) return -1;  // zero
  // Digits before the point put the lead at a positive power, digits after it at a negative one:
  // "0.00123" has point 1 and first 4, so -3; "123e5" has point 3 and first 0, so 2, plus the
  // exponent 5.
  const long long lead = first < point ? static_cast<long long>(point - first) - 1
                                       : -static_cast<long long>(first - point);
  return lead + exponent;
}

// No sign is accepted here because parse_decimal strips one before calling, so "--1" fails.
// Checking before std::from_chars keeps "inf" and "nan", which from_chars would read, behind the
// words option.
bool has_number_syntax(std::string_view text) {
  std::size_t pos = 0;
  const auto digits = [&] {
    const std::size_t start = pos;
    while (pos < text.size() && is_digit(text[pos])) ++pos;
    return pos - start;
  };
  std::size_t count = digits();
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    count += digits();
  }
  // At least one digit on either side of the point: ".5" and "7." pass, "." alone fails.
  if (count == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (digits() == 0) return false;
  }
  return pos == text.size();
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A plain decimal of at most 15 digits ("1500.50", ".5", "7.", "-3"), the common case, in parts.
template <typename Char>
std::optional<PlainDecimal> plain_decimal(std::basic_string_view<Char> text) {
  PlainDecimal decimal;
  if (!text.empty() && (text.front() == Char('+') || text.front() == Char('-'))) {
    decimal.negative = text.front() == Char('-');
    text.remove_prefix(1);
  }
  std::size_t count = 0;
  bool point = false;
  for (const Char c : text) {
    if (c == Char('.') && !point) {
      point = true;
      continue;
    }
    // The 15-digit cap, which counts leading zeros too, keeps `digits` below 10^15 and so exact in
    // a double, and keeps `fraction` a valid index into kPowersOfTen. A second '.' fails here as a
    // non-digit.
    if (c < Char('0') || c > Char('9') || ++count > 15) return std::nullopt;
    decimal.digits = decimal.digits * 10 + static_cast<std::uint64_t>(c - Char('0'));
    if (point) ++decimal.fraction;
  }
  if (count == 0) return std::nullopt;
  return decimal;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text, bool words) {
  if (const std::optional<PlainDecimal> plain = plain_decimal(text)) return plain->value();
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  if (words && (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity"))) {
    value = std::numeric_limits<double>::infinity();
  } else if (words && equals_ignoring_case(text, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    if (!has_number_syntax(text)) return std::nullopt;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec == std::errc::result_out_of_range) {
      // std::from_chars leaves `value` untouched in this case, so the sign of the leading exponent
      // decides: "1e400" gives infinity and "1e-400" gives zero. The text's sign is applied
      // afterwards.
      value = leading_exponent(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != last) {
      return std::nullopt;
    }
  }
  return negative ? -value : value;
}

double PlainDecimal::value() const {
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[fraction];
  return negative ? -magnitude : magnitude;
}

std::optional<std::int64_t> PlainDecimal::whole() const {
  // The power of ten as an integer: exact, as every power up to 1e15 is in a double.
  const auto scale = static_cast<std::uint64_t>(kPowersOfTen[fraction]);
  // "1500.00" is 150000 over 100, so 1500; "1500.50" leaves a remainder of 50 and gives nothing.
  if (digits % scale != 0) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(digits / scale);
  return negative ? -magnitude : magnitude;
}

std::optional<PlainDecimal> read_plain_decimal(std::u16string_view text) {
  return plain_decimal(text);
}

std::optional<double> parse_plain_decimal(std::u16string_view text) {
  const std::optional<PlainDecimal> plain = plain_decimal(text);
  if (!plain) return std::nullopt;
  return plain->value();
}

}  // namespace tallyra::platform
