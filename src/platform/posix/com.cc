// The COM seam without COM: the in-process class store stands in for the system's, the thread's
// error object is a thread-local value, and the conversions follow the fixed, locale-free rules
// written down in platform/com.h.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/com.h"
#include "platform/com_class_store.h"
#include "platform/number_text.h"
#include "platform/ole_date.h"
#include "platform/text.h"

namespace tallyra::platform {
namespace {

// There is one per thread: set_error_info replaces it and take_error_info empties it.
thread_local std::optional<ErrorInfo> thread_error_info;

struct MessageEntry {
  HResult code;
  const char16_t* text;
};

// The system's wording for the codes that the bridge and the stand-in application meet.
constexpr MessageEntry kMessages[] = {
    {0x00000000, u"The operation completed successfully."},
    {0x80004001, u"Not implemented"},
    {0x80004002, u"No such interface supported"},
    {0x80004003, u"Invalid pointer"},
    {0x80004005, u"Unspecified error"},
    {0x8000FFFF, u"Catastrophic failure"},
    {0x80010105, u"The server threw an exception."},
    {0x80010108, u"The object invoked has disconnected from its clients."},
    {0x8001010A, u"The message filter indicated that the application is busy."},
    {0x8001010E,
     u"The application called an interface that was marshalled for a different thread."},
    {0x80020003, u"Member not found."},
    {0x80020004, u"Parameter not found."},
    {0x80020005, u"Type mismatch."},
    {0x80020006, u"Unknown name."},
    {0x80020008, u"Bad variable type."},
    {0x80020009, u"Exception occurred."},
    {0x8002000A, u"Out of present range."},
    {0x8002000B, u"Invalid index."},
    {0x8002000E, u"Invalid number of parameters."},
    {0x80040154, u"Class not registered"},
    {0x800401F0, u"CoInitialize has not been called."},
    {0x800401F3, u"Invalid class string"},
    {0x800401FD, u"Object is not connected to server"},
    {0x80070005, u"Access is denied."},
    {0x8007000E, u"Not enough memory resources are available to complete this operation."},
    {0x80070057, u"The parameter is incorrect."},
    {0x800706BA, u"The RPC server is unavailable."},
    {0x800706BE, u"The remote procedure call failed."},
    {0x80080005, u"Server execution failed"},
};

// A failure still carries a default-constructed value, so callers test ok() before using `value`.
template <typename T>
HResultOr<T> fail(HResult hr) {
  return HResultOr<T>{hr, T{}};
}

template <typename T>
HResultOr<T> ok(T value) {
  return HResultOr<T>{kSOk, std::move(value)};
}

// Drops only the by-reference flag, so a by-reference value converts as its own type. The array
// flag stays, and each converter rejects arrays before calling this.
std::uint16_t base_type(const Variant& v) { return v.vt & ~kVtByRef; }

// The six ASCII white-space characters, the same set that isspace gives in the C locale.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A number in text: blanks around, then the invariant decimal syntax; too large a value is an
// overflow.
HResultOr<double> parse_number(std::u16string_view units) {
  // Converted to UTF-8 so that parse_decimal can read it, then trimmed of blanks at both ends.
  const std::string utf8 = utf16_to_utf8(units);
  std::string_view text = utf8;
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  // Without the number words, "inf" and "nan" are a type mismatch. An infinity can then come only
  // from a value too large, which is an overflow ("1e400"); a value too small becomes 0 and
  // passes.
  const std::optional<double> number = parse_decimal(text, false);
  if (!number) return fail<double>(kDispETypeMismatch);
  if (std::isinf(*number)) return fail<double>(kDispEOverflow);
  return ok(*number);
}

// A double with `precision` significant digits, the exponent written as "E+20" / "E-05".
std::u16string real_text(double value, int precision) {
  // Handled before std::to_chars, which would write "nan" or "inf".
  if (std::isnan(value)) return u"NaN";
  if (std::isinf(value)) return value < 0 ? u"-Infinity" : u"Infinity";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    text[e] = 'E';
    // Two exponent digits at least, as the system writes them.
    const std::size_t digits_at = e + 2;
    // `digits_at` skips the 'E' and the exponent's sign, so "1E+5" would become "1E+05".
    if (text.size() - digits_at < 2) text.insert(digits_at, "0");
  }
  return utf8_to_utf16(text);
}

// A currency count (1/10000 units) exactly, without trailing zeros in the fraction.
std::u16string currency_text(std::int64_t count) {
  const bool negative = count < 0;
  // Negated as unsigned so that the most negative count gets its magnitude without overflow.
  const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(count)
                                           : static_cast<std::uint64_t>(count);
  std::string text = std::to_string(magnitude / 10000);
  // The four fraction digits are padded back and their trailing zeros cut: -15000 gives "-1.5", 12
  // gives "0.0012", and 20000 gives "2".
  std::string fraction = std::to_string(magnitude % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  if (negative) text.insert(0, "-");
  return utf8_to_utf16(text);
}

// Rounds halves to even and checks the 32-bit range.
HResultOr<std::int32_t> round_to_i32(double value) {
  // NaN and the infinities are reported as an overflow.
  if (!std::isfinite(value)) return fail<std::int32_t>(kDispEOverflow);
  // std::nearbyint rounds in the current rounding mode, which in the default mode takes halves to
  // even: 2.5 gives 2 and 3.5 gives 4. The range is checked on the rounded value, so 2147483647.5
  // rounds to 2147483648 and overflows.
  const double rounded = std::nearbyint(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return fail<std::int32_t>(kDispEOverflow);
  return ok(static_cast<std::int32_t>(rounded));
}

// A currency count divided by 10000, halves to even.
std::int64_t currency_whole(std::int64_t count) {
  // Integer division truncates towards zero, so `rest` has the sign of `count` and each direction
  // is rounded on its own: 25000 gives 2, 35000 gives 4, -35000 gives -4, and 15001 gives 2.
  std::int64_t whole = count / 10000;
  const std::int64_t rest = count % 10000;
  const std::int64_t twice = rest * 2;
  if (twice > 10000 || (twice == 10000 && whole % 2 != 0)) ++whole;
  if (twice < -10000 || (twice == -10000 && whole % 2 != 0)) --whole;
  return whole;
}

// The variant types read as the signed integer `i`; the converters test for kVtError before they
// reach this check.
bool is_signed_integer(std::uint16_t vt) {
  return vt == kVtI1 || vt == kVtI2 || vt == kVtI4 || vt == kVtI8 || vt == kVtInt || vt == kVtError;
}
bool is_unsigned_integer(std::uint16_t vt) {
  return vt == kVtUi1 || vt == kVtUi2 || vt == kVtUi4 || vt == kVtUi8 || vt == kVtUint;
}
// The types whose value is the double `r`; a Decimal is read as that double too.
bool is_real(std::uint16_t vt) {
  return vt == kVtR4 || vt == kVtR8 || vt == kVtDate || vt == kVtDecimal;
}

}  // namespace

// Resetting after the move matters: a moved-from optional still holds a value. Without the reset,
// a second call would return a moved-from ErrorInfo instead of nothing.
std::optional<ErrorInfo> take_error_info() {
  std::optional<ErrorInfo> info = std::move(thread_error_info);
  thread_error_info.reset();
  return info;
}

void set_error_info(std::optional<ErrorInfo> info) { thread_error_info = std::move(info); }

// There is no apartment to set up without COM, so this always succeeds.
HResult com_initialize_sta() { return kSOk; }

// Only the in-process class store is consulted; an unregistered prog id gives kCoEClassString.
HResultOr<ComRef> create_instance(std::u16string_view prog_id) {
  if (auto created = create_registered_instance(prog_id)) return std::move(*created);
  return fail<ComRef>(kCoEClassString);
}

HResult find_class(std::u16string_view prog_id) {
  return has_registered_class(prog_id) ? kSOk : kCoEClassString;
}

HResultOr<Variant> variant_copy(const Variant& value) {
  const std::uint16_t vt = value.vt & ~(kVtByRef | kVtArray);
  // Without the array flag, a base type of 15 or any type above kVtUint is a bad variable type.
  // Everything else, arrays included, is copied as it stands.
  if ((value.vt & kVtArray) == 0 && (vt == 15 || vt > kVtUint)) {
    return fail<Variant>(kDispEBadVarType);
  }
  return ok(value);
}

// A linear search of the table; a code that is not in it gives empty text.
std::u16string system_message(HResult hr) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.code == hr) return entry.text;
  }
  return u"";
}

// Empty and Null give empty text, and Error gives a type mismatch. Bool gives "True" or "False",
// R4 gives seven significant digits, R8 and Decimal give fifteen, and Currency gives its exact
// decimal. A Date gives its ole_date_text, or an overflow outside the years 0 to 9999 (0.5 gives
// "1899-12-30 12:00:00").
HResultOr<std::u16string> variant_to_text(const Variant& value) {
  if ((value.vt & kVtArray) != 0) return fail<std::u16string>(kDispETypeMismatch);
  const std::uint16_t vt = base_type(value);
  if (vt == kVtEmpty || vt == kVtNull) return ok(std::u16string());
  if (vt == kVtBstr) return ok(value.s);
  if (vt == kVtBool) return ok(std::u16string(value.b ? u"True" : u"False"));
  if (vt == kVtError) return fail<std::u16string>(kDispETypeMismatch);
  if (is_signed_integer(vt)) return ok(utf8_to_utf16(std::to_string(value.i)));
  if (is_unsigned_integer(vt)) return ok(utf8_to_utf16(std::to_string(value.u)));
  if (vt == kVtR4) return ok(real_text(value.r, 7));
  if (vt == kVtR8 || vt == kVtDecimal) return ok(real_text(value.r, 15));
  if (vt == kVtCy) return ok(currency_text(value.i));
  if (vt == kVtDate) {
    auto text = ole_date_text(value.r);
    if (!text) return fail<std::u16string>(kDispEOverflow);
    return ok(utf8_to_utf16(*text));
  }
  return fail<std::u16string>(kDispETypeMismatch);
}

// True is -1, and Currency is its count over 10000 (15000 gives 1.5). A Date is its day number,
// and text goes through parse_number. Null and any type not listed are a type mismatch.
HResultOr<double> variant_to_double(const Variant& value) {
  if ((value.vt & kVtArray) != 0) return fail<double>(kDispETypeMismatch);
  const std::uint16_t vt = base_type(value);
  if (vt == kVtEmpty) return ok(0.0);
  if (vt == kVtBool) return ok(value.b ? -1.0 : 0.0);
  if (vt == kVtError) return fail<double>(kDispETypeMismatch);
  if (is_signed_integer(vt)) return ok(static_cast<double>(value.i));
  if (is_unsigned_integer(vt)) return ok(static_cast<double>(value.u));
  if (is_real(vt)) return ok(value.r);
  if (vt == kVtCy) return ok(static_cast<double>(value.i) / 10000.0);
  if (vt == kVtBstr) return parse_number(value.s);
  return fail<double>(kDispETypeMismatch);
}

// Integers are range-checked in 64 bits before narrowing. Reals and parsed text are rounded by
// round_to_i32, and Currency by currency_whole. Any value outside the 32-bit range is an overflow,
// and true is -1.
HResultOr<std::int32_t> variant_to_i32(const Variant& value) {
  if ((value.vt & kVtArray) != 0) return fail<std::int32_t>(kDispETypeMismatch);
  const std::uint16_t vt = base_type(value);
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (vt == kVtEmpty) return ok(std::int32_t{0});
  if (vt == kVtBool) return ok(std::int32_t{value.b ? -1 : 0});
  if (vt == kVtError) return fail<std::int32_t>(kDispETypeMismatch);
  if (is_signed_integer(vt)) {
    if (value.i < kMin || value.i > kMax) return fail<std::int32_t>(kDispEOverflow);
    return ok(static_cast<std::int32_t>(value.i));
  }
  if (is_unsigned_integer(vt)) {
    if (value.u > static_cast<std::uint64_t>(kMax)) return fail<std::int32_t>(kDispEOverflow);
    return ok(static_cast<std::int32_t>(value.u));
  }
  if (is_real(vt)) return round_to_i32(value.r);
  if (vt == kVtCy) {
    const std::int64_t whole = currency_whole(value.i);
    if (whole < kMin || whole > kMax) return fail<std::int32_t>(kDispEOverflow);
    return ok(static_cast<std::int32_t>(whole));
  }
  if (vt == kVtBstr) {
    const HResultOr<double> number = parse_number(value.s);
    if (!number.ok()) return fail<std::int32_t>(number.hr);
    return round_to_i32(number.value);
  }
  return fail<std::int32_t>(kDispETypeMismatch);
}

HResultOr<bool> variant_to_bool(const Variant& value) {
  if ((value.vt & kVtArray) != 0) return fail<bool>(kDispETypeMismatch);
  const std::uint16_t vt = base_type(value);
  if (vt == kVtEmpty) return ok(false);
  if (vt == kVtBool) return ok(value.b);
  // Trimmed and lowered first, so " TRUE " is true. Any other text must parse as a number, with
  // parse_number trimming the original again, and it is true when nonzero ("0.0" is false).
  if (vt == kVtBstr) {
    std::string text = utf16_to_utf8(value.s);
    while (!text.empty() && is_blank(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    text.erase(0, start);
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (text == "true") return ok(true);
    if (text == "false") return ok(false);
    const HResultOr<double> number = parse_number(value.s);
    if (!number.ok()) return fail<bool>(number.hr);
    return ok(number.value != 0);
  }
  // Every other type goes through variant_to_double first, so Null, Error and unsupported types
  // fail with its code.
  const HResultOr<double> number = variant_to_double(value);
  if (!number.ok()) return fail<bool>(number.hr);
  // Currency is tested on its count itself rather than on the quotient.
  if (vt == kVtCy) return ok(value.i != 0);
  return ok(number.value != 0);
}

}  // namespace tallyra::platform
