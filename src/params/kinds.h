// The member types a parameter field may have: what each reads, and its schema.
//
//   std::string        a JSON string                    {"type":"string"}
//   bool               true or false                    {"type":"boolean"}
//   std::uint64_t      a whole number from 0 to 2^64-1  {"type":"integer","format":"uint",
//                                                        "minimum":0}
//   std::int64_t       a whole number                   {"type":"integer","format":"int64"}
//   double             any finite JSON number           {"type":"number","format":"double"}
//   Json               a JSON object of any values      {"type":"object",
//                                                        "additionalProperties":true}
//   std::vector<X>     a JSON array of X                {"type":"array","items":<X>}
//   std::optional<X>   X, or null for none              <X> admitting null
//   enumeration        its word, or {word: null}        {"$ref":"#/$defs/<Name>"}
//   record             an object, or an array in        {"$ref":"#/$defs/<Name>"}
//                      field order
//
// A default is written as the JSON of the same value. A Json member that may be left out should
// start as Json::object(), so that its default is {}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.h"
#include "params/declare.h"
#include "params/fields.h"
#include "params/messages.h"
#include "params/scalars.h"
#include "params/schema_parts.h"

namespace tallyra::params::kinds {

// True only for std::vector<X>, which lets read, schema and to_json pick the array branch at
// compile time.
template <typename V>
inline constexpr bool kIsVector = false;
template <typename X>
inline constexpr bool kIsVector<std::vector<X>> = true;

// True only for std::optional<X>, whose branches add null handling around X.
template <typename V>
inline constexpr bool kIsOptional = false;
template <typename X>
inline constexpr bool kIsOptional<std::optional<X>> = true;

// Always false yet dependent on V, so each final static_assert fires only when its branch is
// instantiated for an unlisted member type.
template <typename V>
inline constexpr bool kUnsupported = false;

// Reads one member by its C++ type. Scalars go to the scalars.h readers. The optional, vector,
// enum and record branches build a fresh value and assign out only after success, so a refused
// value leaves those members unchanged.
template <typename V>
Status read(const Json& in, V& out, Deferred& deferred) {
  if constexpr (std::is_same_v<V, std::string>) {
    return read_text(in, out);
  } else if constexpr (std::is_same_v<V, bool>) {
    return read_flag(in, out);
  } else if constexpr (std::is_same_v<V, std::uint64_t>) {
    return read_u64(in, out);
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    return read_i64(in, out);
  } else if constexpr (std::is_same_v<V, double>) {
    return read_f64(in, out);
  } else if constexpr (std::is_same_v<V, Json>) {
    return read_map(in, out);
  } else if constexpr (kIsOptional<V>) {
    // Null empties the optional; any other value is read as the inner type, e.g. true makes a
    // std::optional<bool> hold true.
    if (in.is_null()) {
      out.reset();
      return Ok{};
    }
    typename V::value_type value{};
    if (Status taken = read(in, value, deferred); !taken) return taken;
    out = std::move(value);
    return Ok{};
  } else if constexpr (kIsVector<V>) {
    // Any non-array is refused, e.g. null gives invalid type: null, expected a sequence; null
    // passes only for a vector wrapped in std::optional.
    if (!in.is_array()) return ToolError::input(invalid_type(in, "a sequence"));
    V items;
    items.reserve(in.size());
    for (const Json& element : in) {
      typename V::value_type item{};
      // The first refused element ends the read; deferred is passed down so an unknown key inside
      // an element's record still counts for the whole reading.
      if (Status taken = read(element, item, deferred); !taken) return taken;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return Ok{};
  } else if constexpr (DeclaredEnum<V>) {
    const auto& declared = declaration<V>();
    std::size_t index = 0;
    // index is a position in words, and it is valid for values too, because enumeration() fills
    // both lists in the same order.
    if (Status taken = read_variant(in, declared.words, index); !taken) return taken;
    out = declared.values[index];
    return Ok{};
  } else if constexpr (DeclaredRecord<V>) {
    const auto& declared = declaration<V>();
    // Reading into a fresh V{} lets fields that are not given keep their member initializers.
    V value{};
    Status taken = read_fields(
        in, declared.name, declared.fields,
        [&](std::size_t i, const Json& field) {
          // access[i] reads field i through the member pointer bound by record().
          return declared.access[i].read(field, value, deferred);
        },
        deferred);
    if (!taken) return taken;
    out = std::move(value);
    return Ok{};
  } else {
    static_assert(kUnsupported<V>, "no parameter reader for this member type (see kinds.h)");
  }
}

// Builds a member type's JSON Schema; enums and records are referenced by their declared name,
// handing reference the definitions and a lambda that makes the body.
template <typename V>
Json schema(Json& definitions) {
  if constexpr (std::is_same_v<V, std::string>) {
    return text_schema();
  } else if constexpr (std::is_same_v<V, bool>) {
    return flag_schema();
  } else if constexpr (std::is_same_v<V, std::uint64_t>) {
    return u64_schema();
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    return i64_schema();
  } else if constexpr (std::is_same_v<V, double>) {
    return f64_schema();
  } else if constexpr (std::is_same_v<V, Json>) {
    return map_schema();
  } else if constexpr (kIsOptional<V>) {
    // std::optional<X> admits null on top of X's schema, and std::vector<X> nests X's schema as
    // its items.
    return nullable_schema(schema<typename V::value_type>(definitions));
  } else if constexpr (kIsVector<V>) {
    return array_schema(schema<typename V::value_type>(definitions));
  } else if constexpr (DeclaredEnum<V>) {
    const auto& declared = declaration<V>();
    return reference(declared.name, definitions, [&] { return enum_schema(declared.words); });
  } else if constexpr (DeclaredRecord<V>) {
    const auto& declared = declaration<V>();
    // Each field schema gets the same definitions, so nested enums and records referenced by
    // fields can be added to it.
    return reference(declared.name, definitions, [&] {
      return object_schema(
          declared.fields,
          [&](std::size_t i, Json& defs) { return declared.access[i].schema(defs); }, definitions);
    });
  } else {
    static_assert(kUnsupported<V>, "no parameter schema for this member type (see kinds.h)");
  }
}

// Writes a value as JSON; record() uses it for the schema default of with_default fields, taken
// from a member of T{}.
template <typename V>
Json to_json(const V& value) {
  if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, bool> ||
                std::is_same_v<V, std::uint64_t> || std::is_same_v<V, std::int64_t> ||
                std::is_same_v<V, double> || std::is_same_v<V, Json>) {
    return Json(value);
  } else if constexpr (kIsOptional<V>) {
    return value ? to_json(*value) : Json(nullptr);
  } else if constexpr (kIsVector<V>) {
    Json items = Json::array();
    for (const auto& item : value) items.push_back(to_json(item));
    return items;
  } else if constexpr (DeclaredEnum<V>) {
    const auto& declared = declaration<V>();
    // Linear search for the value's word; a value not in the declaration is written as null.
    for (std::size_t i = 0; i < declared.values.size(); ++i) {
      if (declared.values[i] == value) return Json(declared.words[i]);
    }
    return Json(nullptr);
  } else if constexpr (DeclaredRecord<V>) {
    const auto& declared = declaration<V>();
    Json object = Json::object();
    // Every field is written, optional ones included, so a record default lists each member's
    // value.
    for (std::size_t i = 0; i < declared.fields.size(); ++i) {
      object[declared.fields[i].name] = declared.access[i].to_json(value);
    }
    return object;
  } else {
    static_assert(kUnsupported<V>, "no parameter default for this member type (see kinds.h)");
  }
}

}  // namespace tallyra::params::kinds
