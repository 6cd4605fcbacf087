// The invariant syntax of decimal numbers in text, shared by the value conversions.
#pragma once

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

// `parse_decimal` of UTF-16 text in its common case only: an optional sign and at most 15 digits
// with an optional '.', nothing else (no exponent, no blanks). Nothing for any other text, which
// the caller then takes the long way. A field's decimal value arrives so, row after row.
std::optional<double> parse_plain_decimal(std::u16string_view text);

}  // namespace tallyra::platform
