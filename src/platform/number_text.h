// The invariant syntax of decimal numbers in text, shared by the value conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyra::platform {

// Parses the whole of `text` (no blanks skipped) as an optional sign, digits with an optional '.'
// and fraction (at least one digit in all) and an optional exponent (e or E, an optional sign,
// digits). With `words`, "inf", "infinity" and "nan" in any letter case, after the optional sign,
// parse too. Thousands separators, currency signs and a decimal comma do not parse. A value beyond
// the range of double gives an infinity; one too small for it gives zero. Nothing when the text
// does not parse.
std::optional<double> parse_decimal(std::string_view text, bool words);

// A plain decimal: an optional sign and at most 15 digits with an optional '.', nothing else (no
// exponent, no blanks), as a field's decimal value arrives row after row. Kept as its digits read
// as one whole number, how many of them follow the point, and its sign.
struct PlainDecimal {
  std::uint64_t digits = 0;
  std::size_t fraction = 0;
  bool negative = false;

  // The value `parse_decimal` gives for the text: the digits divided by a power of ten, both
  // exact in a double, so that the one rounding of the division gives the nearest double.
  double value() const;
  // The value as an integer when every digit after the point is a zero ("1500.00"); a negative
  // zero is 0.
  std::optional<std::int64_t> whole() const;
};

// The plain decimal of UTF-16 text; nothing for any other text, which the caller then takes the
// long way.
std::optional<PlainDecimal> read_plain_decimal(std::u16string_view text);

// `parse_decimal` of UTF-16 text in its common case only: `read_plain_decimal`'s value.
std::optional<double> parse_plain_decimal(std::u16string_view text);

}  // namespace tallyra::platform
