/*
 * Converts a column's kind and a stored value into what a caller sees. data_type_code gives a
 * fixed number per kind. field_variant picks the branch by the value's alternative and then shapes
 * the result by the column kind. assign_field_variant writes the same result into an existing
 * variant: text, booleans, integers of INTEGER columns and day numbers of date kinds are set in
 * place, and every other pair is built through field_variant and copied across. pack_bytes carries
 * blob bytes inside a UTF-16 string.
 */
#include "sim/app/field_values.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/text.h"

namespace tallyra::sim {

using platform::Variant;

namespace {

// Sets VT_I2 and stores the 64-bit value in `i` as it stands.
Variant small_int(std::int64_t value) {
  Variant v;
  v.vt = platform::kVtI2;
  v.i = value;
  return v;
}

Variant from_text(ColumnKind kind, const std::string& text) {
  // Blob bytes are packed two to a unit, not decoded as UTF-8 like other text.
  if (kind == ColumnKind::kBlobText || kind == ColumnKind::kBlobBinary) {
    return Variant::bstr(pack_bytes(text));
  }
  return Variant::bstr_utf8(text);
}

// The column kind decides the type. For example, 1500 in a NUMERIC column gives the text "1500",
// in a DOUBLE column 1500.0, and in a BIGINT or unlisted kind VT_I8.
Variant from_integer(ColumnKind kind, std::int64_t value) {
  switch (kind) {
    case ColumnKind::kSmallInt:
      return small_int(value);
    case ColumnKind::kInteger:
      // Cast down to 32 bits for INTEGER columns.
      return Variant::i4(static_cast<std::int32_t>(value));
    case ColumnKind::kBoolean:
      return Variant::boolean(value != 0);
    case ColumnKind::kDouble:
      return Variant::r8(static_cast<double>(value));
    case ColumnKind::kText:
    case ColumnKind::kNumeric:
      return Variant::bstr_utf8(std::to_string(value));
    default:
      return Variant::i8(value);
  }
}

// A double in a DATE, TIME or TIMESTAMP column keeps its day number and becomes VT_DATE; any other
// double is VT_R8.
Variant from_double(ColumnKind kind, double value) {
  switch (kind) {
    case ColumnKind::kDate:
    case ColumnKind::kTime:
    case ColumnKind::kTimestamp:
      return Variant::date(value);
    default:
      return Variant::r8(value);
  }
}

}  // namespace

std::int32_t data_type_code(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kText:
      return 1;
    case ColumnKind::kSmallInt:
      return 2;
    case ColumnKind::kInteger:
      return 3;
    case ColumnKind::kBoolean:
      return 5;
    case ColumnKind::kDouble:
      return 6;
    case ColumnKind::kDate:
      return 9;
    case ColumnKind::kTime:
      return 10;
    case ColumnKind::kTimestamp:
      return 11;
    case ColumnKind::kBlobBinary:
      return 15;
    case ColumnKind::kBlobText:
      return 16;
    case ColumnKind::kBigInt:
      return 25;
    case ColumnKind::kNumeric:
      return 37;
    case ColumnKind::kOther:
      return 0;
  }
  // Reached only for a value outside the enumerators, which then reads like kOther.
  return 0;
}

// The branches follow the value's alternatives: NULL, text, 64-bit integer, boolean, and (the last
// branch) double.
Variant field_variant(ColumnKind kind, const Value& value) {
  return std::visit(
      [kind](const auto& v) -> Variant {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return Variant::null();
        } else if constexpr (std::is_same_v<T, std::string>) {
          return from_text(kind, v);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return from_integer(kind, v);
        } else if constexpr (std::is_same_v<T, bool>) {
          return Variant::boolean(v);
        } else {
          return from_double(kind, v);
        }
      },
      value);
}

void assign_field_variant(ColumnKind kind, const Value& value, Variant& out) {
  const std::string* text = std::get_if<std::string>(&value);
  // Non-blob text is converted straight into the existing buffer; blob text falls through to the
  // general copy at the end.
  if (text != nullptr && kind != ColumnKind::kBlobText && kind != ColumnKind::kBlobBinary) {
    // As Variant::bstr_utf8 makes it, into the buffer the last value left.
    platform::assign_utf8_as_utf16(out.s, *text);
    out.vt = platform::kVtBstr;
    out.null_bstr = out.s.empty();
    return;
  }
  // The kinds a dataset delivers row after row, set in place on the cleared value: as
  // Variant::boolean, Variant::i4 and Variant::date make them.
  if (const bool* flag = std::get_if<bool>(&value)) {
    out.vt = platform::kVtBool;
    out.b = *flag;
    return;
  }
  // Only INTEGER columns take this in-place path for integers; SMALLINT, BIGINT and the others go
  // through field_variant.
  if (const std::int64_t* number = std::get_if<std::int64_t>(&value);
      number != nullptr && kind == ColumnKind::kInteger) {
    out.vt = platform::kVtI4;
    out.i = static_cast<std::int32_t>(*number);
    return;
  }
  if (const double* day = std::get_if<double>(&value);
      day != nullptr &&
      (kind == ColumnKind::kDate || kind == ColumnKind::kTime || kind == ColumnKind::kTimestamp)) {
    out.vt = platform::kVtDate;
    out.r = *day;
    return;
  }
  // Every other pair is built fresh and copied field by field, with the text assigned into the
  // buffer `out` already holds.
  Variant made = field_variant(kind, value);
  out.s.assign(made.s);
  out.vt = made.vt;
  out.null_bstr = made.null_bstr;
  out.i = made.i;
  out.u = made.u;
  out.r = made.r;
  out.b = made.b;
  out.object = std::move(made.object);
}

// For example, bytes 0x01 0x02 0x03 give units 0x0201 and 0x0003; the reserve of (3 + 1) / 2 = 2
// units fits exactly.
std::u16string pack_bytes(std::string_view bytes) {
  std::u16string units;
  units.reserve((bytes.size() + 1) / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto low = static_cast<unsigned char>(bytes[i]);
    const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
    units.push_back(static_cast<char16_t>(low | (high << 8)));
  }
  return units;
}

}  // namespace tallyra::sim
