/*
 * Reads a record's fields from a JSON object, matching entries by key, or from an array, matching
 * elements by position, and hands each value to the caller's FieldReader by field index. Both
 * paths stop at the first refusal and leave unread fields untouched; an unknown object key is only
 * recorded in the shared Deferred.
 */
#include "params/fields.h"

#include <string>
#include <vector>

#include "params/messages.h"

namespace tallyra::params {
namespace {

Status unknown_key(std::string_view key, std::span<const FieldInfo> fields) {
  std::vector<std::string> names;
  names.reserve(fields.size());
  for (const FieldInfo& field : fields) names.push_back(field.name);
  return ToolError::input(unknown_field(key, names));
}

Status read_entries(const Json& in, std::span<const FieldInfo> fields, const FieldReader& read,
                    Deferred& deferred) {
  // Required fields are checked only after every entry is read, so a refused value is reported
  // ahead of a missing field.
  std::vector<bool> given(fields.size(), false);
  for (auto entry = in.begin(); entry != in.end(); ++entry) {
    bool known = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name != entry.key()) continue;
      if (Status taken = read(i, entry.value()); !taken) return taken;
      given[i] = true;
      known = true;
      break;
    }
    // deferred is shared with nested records, so only the first unknown key of the whole reading
    // is kept, and reading goes on past it.
    if (!known && deferred.unknown_field.ok()) {
      deferred.unknown_field = unknown_key(entry.key(), fields);
    }
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].required && !given[i]) return ToolError::input(missing_field(fields[i].name));
  }
  return Ok{};
}

Status read_elements(const Json& in, std::string_view name, std::span<const FieldInfo> fields,
                     const FieldReader& read) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A short array passes while the fields past its end are optional; for example, one element
    // for three required fields gives invalid length 1, expected struct Name with 3 elements.
    if (i < in.size()) {
      if (Status taken = read(i, in[i]); !taken) return taken;
    } else if (fields[i].required) {
      const std::string count = std::to_string(fields.size());
      return ToolError::input(
          invalid_length(in.size(), "struct " + std::string(name) + " with " + count +
                                        (fields.size() == 1 ? " element" : " elements")));
    }
  }
  if (in.size() > fields.size())
    return ToolError::input(invalid_length(in.size(), "fewer elements in array"));
  return Ok{};
}

}  // namespace

Status read_fields(const Json& in, std::string_view name, std::span<const FieldInfo> fields,
                   const FieldReader& read, Deferred& deferred) {
  if (in.is_object()) return read_entries(in, fields, read, deferred);
  if (in.is_array()) return read_elements(in, name, fields, read);
  return ToolError::input(invalid_type(in, "struct " + std::string(name)));
}

}  // namespace tallyra::params
