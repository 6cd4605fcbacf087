/*
 * Puts a caller's JSON fields and rows into the application's datasets through COM. Each key is
 * matched, ignoring ASCII case, against the dataset's list_fields, and its value is converted by
 * field_value. A numeric value is bound-checked before it is put into the Value of the FindField
 * object. append_rows runs Append, SEQ numbering, write_fields and Post for each row in turn.
 * field_given_twice, lines_out_of_bounds and section_rows only inspect the JSON, so they can
 * refuse input before any write job starts.
 */
#include "records/write_fields.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "records/field_type_word.h"
#include "records/field_value.h"
#include "tallyr/dataset.h"
#include "tallyr/member_calls.h"
#include "tallyr/money.h"

namespace tallyra {
namespace {

// Only the ASCII letters A-Z are folded; every other byte, UTF-8 included, must match exactly.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = fold(c);
  return out;
}

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `message` names `field`, spelt as the application spells it, as a word of its own.
bool names_field(std::string_view message, std::string_view field) {
  // An empty field would be found at every position, so it is rejected up front.
  if (field.empty()) return false;
  // Every occurrence is tried. For "SEQ2 is bad" and the field "SEQ", the match at 0 is followed
  // by '2', a name character, so it is not counted as a word.
  for (std::size_t at = message.find(field); at != std::string_view::npos;
       at = message.find(field, at + 1)) {
    const std::size_t end = at + field.size();
    if ((at == 0 || !name_char(message[at - 1])) &&
        (end == message.size() || !name_char(message[end]))) {
      return true;
    }
  }
  return false;
}

// The application's refusal of a put into `field`, prefixed with the field's name unless it
// names the field itself, so that the name is given once.
std::string put_refusal(const std::string& field, const std::string& message) {
  // For the field QTY, "must be positive" becomes "QTY: must be positive", while "QTY must be
  // positive" is returned unchanged.
  return names_field(message, field) ? message : field + ": " + message;
}

// Internal types and names are left out, so the "Unknown field" refusal lists only names the
// caller can use.
std::string settable_names(const std::vector<FieldInfo>& fields) {
  std::string names;
  for (const FieldInfo& field : fields) {
    if (is_internal_type(field.data_type) || is_internal_name(field.name)) continue;
    if (!names.empty()) names += ", ";
    names += field.name;
  }
  return names;
}

Status write_one(platform::ComObject& dataset, const std::vector<FieldInfo>& fields,
                 const std::string& key, const Json& value) {
  const FieldInfo* field = nullptr;
  // The first field in list order whose name matches wins.
  for (const FieldInfo& candidate : fields) {
    if (same_ascii_name(candidate.name, key)) {
      field = &candidate;
      break;
    }
  }
  if (field == nullptr) {
    return ToolError::input("Unknown field " + key + ". Valid fields: " + settable_names(fields));
  }
  if (is_internal_type(field->data_type)) {
    return ToolError::input("Field " + field->name + " can't be set through this tool");
  }
  // The lookup uses the application's spelling of the field, not the caller's key.
  Result<platform::ComRef> object =
      get_object_opt(dataset, "FindField", {platform::Variant::bstr_utf8(field->name)});
  if (!object) return std::move(object).error();
  if (!*object) return returned_nothing("FindField");
  Result<platform::Variant> converted = field_value(field->name, field->data_type, value);
  if (!converted) return std::move(converted).error();
  // Only doubles whose type word is "number" are bound-checked.
  if (converted->vt == platform::kVtR8 && field_type_word(field->data_type) == "number") {
    // An exchange rate is no amount: it keeps more decimals and has a bound of its own.
    const bool rate = same_ascii_name(field->name, "CURRENCYRATE");
    if (auto refused = rate ? rate_out_of_bounds(field->name, converted->r)
                            : amount_out_of_bounds(field->name, converted->r)) {
      return ToolError::input(std::move(*refused));
    }
  }
  // A put the application refuses becomes an input error, so the caller sees the application's own
  // message.
  if (Status put = put_property(**object, "Value", std::move(*converted)); !put) {
    return ToolError::input(put_refusal(field->name, put.error().text()));
  }
  return Ok{};
}

}  // namespace

bool same_ascii_name(std::string_view a, std::string_view b) {
  // Names of different lengths can never match, so the byte loop is skipped.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The map keys are folded names, and its values point at keys inside `fields`, which outlives the
// map. For {"Code": 1, "CODE": 2}, the second emplace fails and the reply is "Keys Code and CODE
// name the same field; give it once".
std::optional<std::string> field_given_twice(const Json& fields) {
  if (!fields.is_object()) return std::nullopt;
  // Folded name -> the key that gave it first.
  std::unordered_map<std::string, const std::string*> seen;
  seen.reserve(fields.size());
  for (const auto& member : fields.items()) {
    const std::string& key = member.key();
    const auto [first, added] = seen.emplace(folded(key), &key);
    if (!added) {
      return "Keys " + *first->second + " and " + key + " name the same field; give it once";
    }
  }
  return std::nullopt;
}

std::optional<std::string> field_given_twice_in_rows(std::string_view section,
                                                     const std::vector<Json>& rows) {
  std::size_t n = 0;
  for (const Json& row : rows) {
    ++n;
    if (auto refused = field_given_twice(row)) {
      return std::string(section) + " line " + std::to_string(n) + ": " + *refused;
    }
  }
  return std::nullopt;
}

// Splits the pairs into two groups, the "code" keys and the rest, and each group keeps the
// object's iteration order.
std::vector<std::pair<std::string, Json>> code_first(const Json& fields) {
  std::vector<std::pair<std::string, Json>> codes;
  std::vector<std::pair<std::string, Json>> others;
  for (const auto& [key, value] : fields.items()) {
    (same_ascii_name(key, "code") ? codes : others).emplace_back(key, value);
  }
  for (auto& pair : others) codes.push_back(std::move(pair));
  return codes;
}

// The field list is read once for each call. A refusal partway through returns at once and leaves
// the earlier puts in place.
Status write_fields(platform::ComObject& dataset, const Json& fields) {
  Result<std::vector<FieldInfo>> infos = list_fields(dataset);
  if (!infos) return std::move(infos).error();
  for (const auto& [key, value] : code_first(fields)) {
    if (Status written = write_one(dataset, *infos, key, value); !written) return written;
  }
  return Ok{};
}

Status append_rows(platform::ComObject& business_object, std::string_view section,
                   const std::vector<Json>& rows) {
  Result<platform::ComRef> dataset = find_section(business_object, section);
  if (!dataset) return std::move(dataset).error();
  Result<std::vector<FieldInfo>> fields = list_fields(**dataset);
  if (!fields) return std::move(fields).error();
  // The section counts as numbered only when a field is named exactly "SEQ", while a row's own key
  // is matched in any ASCII case.
  bool numbered = false;
  for (const FieldInfo& field : *fields) numbered = numbered || field.name == "SEQ";

  std::int32_t n = 0;
  for (const Json& row : rows) {
    ++n;
    if (Status append = call_method(**dataset, "Append"); !append) return append;
    bool gives_seq = false;
    for (const auto& [key, value] : row.items())
      gives_seq = gives_seq || same_ascii_name(key, "SEQ");
    if (numbered && !gives_seq) {
      Result<platform::ComRef> seq =
          get_object_opt(**dataset, "FindField", {platform::Variant::bstr_utf8("SEQ")});
      if (!seq) return std::move(seq).error();
      if (!*seq) return returned_nothing("FindField");
      // Rows get SEQ 1000, 2000, 3000 and so on, so the third row gets 3000.
      if (Status put = put_property(**seq, "Value", platform::Variant::i4(1000 * n)); !put) {
        return put;
      }
    }
    if (Status written = write_fields(**dataset, row); !written) {
      return ToolError::input(std::string(section) + " line " + std::to_string(n) + ": " +
                              written.error().text());
    }
    // Each row is posted before the next one is appended, so a later failure leaves the earlier
    // rows posted.
    if (Status post = call_method(**dataset, "Post"); !post) return post;
  }
  return Ok{};
}

namespace {

// The number a line gives for `name` (any ASCII case): a JSON number, or text that reads whole as
// one; nothing otherwise.
std::optional<double> line_number(const Json& line, std::string_view name) {
  // The first key that matches decides. strtod skips leading white space, so "  5" gives 5, while
  // "5 ", "12abc" and "" give nothing.
  if (!line.is_object()) return std::nullopt;
  for (const auto& [key, value] : line.items()) {
    if (!same_ascii_name(key, name)) continue;
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return number;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> lines_out_of_bounds(std::string_view section,
                                               const std::vector<Json>& lines) {
  // AMOUNT, DR and CR are each summed on their own, and each sum is bound-checked separately.
  constexpr std::array<std::string_view, 3> kSummed = {"AMOUNT", "DR", "CR"};
  double products = 0;
  std::array<double, kSummed.size()> sums{};
  std::size_t n = 0;
  for (const Json& line : lines) {
    ++n;
    const std::optional<double> qty = line_number(line, "QTY");
    const std::optional<double> price = line_number(line, "UNITPRICE");
    // A product is formed only when both values read as numbers: QTY 2 and UNITPRICE "10" give 20,
    // which is checked and then added to the total.
    if (qty && price) {
      const double amount = *qty * *price;
      const std::string what =
          std::string(section) + " line " + std::to_string(n) + ": QTY x UNITPRICE";
      if (auto refused = amount_out_of_bounds(what, amount)) return refused;
      products += amount;
    }
    for (std::size_t i = 0; i < kSummed.size(); ++i) {
      if (auto value = line_number(line, kSummed[i])) sums[i] += *value;
    }
  }
  // The totals are checked only after every line has passed its own check, so a single bad line is
  // reported by its number first.
  if (auto refused = amount_out_of_bounds(
          "The document total (the " + std::string(section) + " lines' QTY x UNITPRICE)",
          products)) {
    return refused;
  }
  for (std::size_t i = 0; i < kSummed.size(); ++i) {
    const std::string what =
        "The document total of the " + std::string(section) + " lines' " + std::string(kSummed[i]);
    if (auto refused = amount_out_of_bounds(what, sums[i])) return refused;
  }
  return std::nullopt;
}

// Each item is copied as it is. The first item that is not an object ends the call with the
// refusal, and no rows are returned.
Result<std::vector<Json>> section_rows(std::string_view section, const Json& items) {
  std::vector<Json> rows;
  for (const Json& item : items) {
    if (!item.is_object()) {
      return ToolError::input(std::string(section) + " rows must be objects");
    }
    rows.push_back(item);
  }
  return rows;
}

}  // namespace tallyra
