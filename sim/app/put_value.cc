/*
 * Converts a caller's VARIANT into the Value stored for a column, picking the rules by the column
 * kind, and gives an input error whose text names the rejected value. Empty and NULL variants, and
 * empty text, become NULL. Numbers and dates are range-checked before they are kept. units_of and
 * numeric_value convert between stored values and whole units at a given number of decimal places,
 * and text_of reads text out of a value.
 */
#include "sim/app/put_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/text.h"
#include "sim/app/value_bounds.h"
#include "sim/db/calendar.h"
#include "sim/db/column_values.h"

namespace tallyra::sim {

using platform::Variant;

namespace {

// Indexed by a number of decimal places, so those places must lie from 0 to 8.
constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

bool is_text(const Variant& v) { return v.vt == platform::kVtBstr; }
// These kinds are also accepted by text columns, which store their text form.
bool is_number(const Variant& v) {
  switch (v.vt) {
    case platform::kVtI2:
    case platform::kVtI4:
    case platform::kVtI8:
    case platform::kVtR4:
    case platform::kVtR8:
    case platform::kVtDate:
    case platform::kVtBool:
      return true;
    default:
      return false;
  }
}

std::string text_value(const Variant& v) { return platform::utf16_to_utf8(v.s); }

// A variant with no text form shows as "?" in messages.
std::string show(const Variant& v) {
  auto text = platform::variant_to_text(v);
  return text.ok() ? platform::utf16_to_utf8(text.value) : std::string("?");
}

// NaN and infinities are refused as well as variants that don't convert.
Result<double> number_of(const Variant& v, const char* kind) {
  auto number = platform::variant_to_double(v);
  if (!number.ok() || !std::isfinite(number.value)) {
    return ToolError::input("'" + show(v) + "' is not a valid " + kind + " value");
  }
  return number.value;
}

// "YYYY-MM-DD" (one-digit months and days allowed) as a day number; nothing when it does not read.
std::optional<double> date_text(std::string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t at = 0;
  // For example, "2024-3-7" reads as 2024, 3 and 7, the first two each followed by '-'.
  for (int i = 0; i < 3; ++i) {
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    auto [next, ec] = std::from_chars(begin, end, parts[i]);
    if (ec != std::errc() || next == begin) return std::nullopt;
    at = static_cast<std::size_t>(next - text.data());
    if (i < 2) {
      if (at >= text.size() || text[at] != '-') return std::nullopt;
      ++at;
    }
  }
  // Trailing characters are refused, and so are months outside 1 to 12 and days outside 1 to 31,
  // before the calendar check.
  if (at != text.size() || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) {
    return std::nullopt;
  }
  const Day day =
      make_day(parts[0], static_cast<unsigned>(parts[1]), static_cast<unsigned>(parts[2]));
  if (month_of(day) != static_cast<unsigned>(parts[1])) return std::nullopt;  // 2023-02-29
  return static_cast<double>(day.days + 25569);                               // 1970-01-01
}

}  // namespace

// For example, "-1500.5" with 2 places collects 15005 with one decimal, is padded to 150050, and
// becomes -150050. Digits past the places asked for are dropped, not rounded, so "1.239" gives
// 123.
std::int64_t units_of(const Value& value, int places) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    // Plain decimal text such as "-1500.50".
    const bool negative = !text->empty() && (*text)[0] == '-';
    // Held just past the bound, so that no text, however long, wraps around.
    constexpr std::int64_t kHeld = kMaxUnits + 1;
    std::int64_t units = 0;
    int decimals = -1;
    for (char c : *text) {
      if (c == '.') {
        decimals = 0;
      } else if (c >= '0' && c <= '9') {
        if (decimals >= places) continue;  // beyond the places asked for: dropped
        // Once the units reach kHeld / 10, they stay at kHeld instead of growing further.
        units = units >= kHeld / 10 ? kHeld : units * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
      }
    }
    for (int d = decimals < 0 ? 0 : decimals; d < places; ++d) {
      units = units >= kHeld / 10 ? kHeld : units * 10;
    }
    return negative ? -units : units;
  }
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    // Integers and doubles are scaled by 10^places and bounded; NULL and booleans give 0.
    return bounded_units(static_cast<long double>(*integer) * kPowers[places]);
  }
  if (const auto* number = std::get_if<double>(&value)) {
    return bounded_units(static_cast<long double>(*number * kPowers[places]));
  }
  return 0;
}

Value numeric_value(std::int64_t units, int places) { return numeric_text(units, -places); }

std::string text_of(const Value& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

Result<Value> put_value(const Column& column, const Variant& value) {
  // An empty or NULL variant stores NULL in every kind of column.
  if (value.vt == platform::kVtEmpty || value.vt == platform::kVtNull) return Value{};
  switch (column.kind) {
    case ColumnKind::kText:
    case ColumnKind::kBlobText: {
      if (is_text(value)) {
        std::string text = text_value(value);
        // Empty text stores NULL rather than an empty string.
        if (text.empty()) return Value{};
        if (Status fits = check_length(column, text); !fits) return std::move(fits).error();
        return Value{std::move(text)};
      }
      auto text = platform::variant_to_text(value);
      // A variant that isn't text is stored as its text form (for example, VT_I4 42 stores "42"),
      // but only if it is one of the number kinds.
      if (!text.ok() || !is_number(value))
        return ToolError::input("Invalid value for field " + column.name);
      std::string shown = platform::utf16_to_utf8(text.value);
      if (Status fits = check_length(column, shown); !fits) return std::move(fits).error();
      return Value{std::move(shown)};
    }
    case ColumnKind::kSmallInt:
    case ColumnKind::kInteger:
    case ColumnKind::kBigInt: {
      // Empty text is NULL; other text goes through variant_to_double and is refused if it doesn't
      // read as a number.
      if (is_text(value) && text_value(value).empty()) return Value{};
      Result<double> number = number_of(value, "integer");
      if (!number) return std::move(number).error();
      const double n = *number;
      // For SMALLINT, -32768 is accepted while 32768 and 12.5 are refused.
      const double limit = column.kind == ColumnKind::kSmallInt  ? 32767.0
                           : column.kind == ColumnKind::kInteger ? 2147483647.0
                                                                 : 9.2e18;
      if (n != std::trunc(n) || n > limit || n < -limit - 1) {
        return ToolError::input("'" + show(value) + "' is not a valid integer value");
      }
      return Value{static_cast<std::int64_t>(n)};
    }
    case ColumnKind::kBoolean: {
      // Any variant that variant_to_bool accepts becomes the stored flag.
      auto flag = platform::variant_to_bool(value);
      if (!flag.ok()) return ToolError::input("'" + show(value) + "' is not a valid boolean value");
      return Value{flag.value};
    }
    case ColumnKind::kNumeric: {
      if (is_text(value) && text_value(value).empty()) return Value{};
      Result<double> number = number_of(value, "floating point");
      if (!number) return std::move(number).error();
      // The number is scaled by 10^scale and bounded, and is refused when it falls outside the
      // unit range.
      const std::int64_t units =
          bounded_units(static_cast<long double>(*number * kPowers[column.scale]));
      if (!units_in_range(units)) return out_of_range(column.name, column.scale, show(value));
      return numeric_value(units, column.scale);
    }
    case ColumnKind::kDouble: {
      Result<double> number = number_of(value, "floating point");
      if (!number) return std::move(number).error();
      return Value{*number};
    }
    case ColumnKind::kDate:
    case ColumnKind::kTimestamp: {
      // Text dates must be in the year-month-day form, while numbers are taken as day numbers up
      // to the bound below.
      if (is_text(value)) {
        const std::string text = text_value(value);
        if (text.empty()) return Value{};
        if (auto day = date_text(text)) {
          if (Status held = check_day(column, *day); !held) return std::move(held).error();
          return Value{*day};
        }
        return ToolError::input("'" + text + "' is not a valid date");
      }
      Result<double> number = number_of(value, "date");
      if (!number) return std::move(number).error();
      const double day = *number;
      if (std::fabs(day) > 2958465.0)
        return ToolError::input("'" + show(value) + "' is not a valid date");
      if (Status held = check_day(column, day); !held) return std::move(held).error();
      // A DATE column drops the time of day (45000.75 becomes 45000), while a TIMESTAMP column
      // keeps it.
      return Value{column.kind == ColumnKind::kDate ? std::floor(day) : day};
    }
    default:
      // TIME, binary blob and other kinds can't be set by a put.
      return ToolError::input("Field " + column.name + " can't be modified");
  }
}

}  // namespace tallyra::sim
