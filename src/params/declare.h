// How a parameter type is declared once, beside its struct, so that both the argument reader
// (params/read.h) and the JSON Schema (params/schema.h) come from the same declaration.
//
//   struct RunQueryParams {
//     std::string sql;
//     std::uint64_t max_rows = 200;
//   };
//   inline auto declare(params::Type<RunQueryParams>) {
//     return params::record<RunQueryParams>(
//         "RunQueryParams",
//         params::required("sql", &RunQueryParams::sql).describe("A single SELECT statement."),
//         params::with_default("max_rows", &RunQueryParams::max_rows));
//   }
//
//   enum class Party { kCustomer, kSupplier };
//   inline auto declare(params::Type<Party>) {
//     return params::enumeration<Party>("Party", {{Party::kCustomer, "customer"},
//                                                 {Party::kSupplier, "supplier"}});
//   }
//
// The record's options are set on the declared value before it is returned:
//
//   auto declared = params::record<P>("ExportParams", ...);
//   declared.titled = true;  // the schema's "title" is "ExportParams"
//   return declared;
//
// `declare` is found by argument-dependent lookup, so it lives in the namespace of the type.
// A field that the caller leaves out keeps the value that the struct's own member initializer
// gives it: `with_default` shows that value as the schema's "default", `optional` does not.
// Fields are read and listed in declaration order.
#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace tallyra::params {

// Names a declared type for argument-dependent lookup of its `declare`.
template <typename T>
struct Type {};

// What a reading keeps for its end: the first key, in reading order, that a record does not have.
// It is refused only once every other check has passed, so that a wrong type or a missing field
// anywhere in the arguments is still the message a caller sees first.
struct Deferred {
  Status unknown_field = Ok{};
};

// What every field declares, whatever its C++ type.
struct FieldInfo {
  std::string name;                    // the JSON key, matched byte for byte
  std::string description;             // empty: the schema shows none
  bool required = false;               // absent key: "missing field `{name}`"
  std::optional<Json> listed_default;  // shown as the schema's "default"
};

// How each member type is read and described: params/kinds.h.
namespace kinds {
template <typename V>
Status read(const Json& in, V& out, Deferred& deferred);
template <typename V>
Json schema(Json& definitions);
template <typename V>
Json to_json(const V& value);
}  // namespace kinds

// How one field of a record type T reaches its member.
template <typename T>
struct FieldAccess {
  std::function<Status(const Json&, T&, Deferred&)> read;
  std::function<Json(Json& definitions)> schema;  // the member type's schema alone
  std::function<Json(const T&)> to_json;
};

// A declared record: its schema name (also "struct {name}" in messages) and its fields in order;
// access[i] belongs to fields[i].
template <typename T>
struct Record {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<FieldAccess<T>> access;
  // The schema names the type as its "title".
  bool titled = false;
  // `check` (params/read.h) leaves a date_from/date_to period to the tool, which has a check of
  // its own to answer first.
  bool tool_checks_period = false;
};

// A declared enumeration: its schema name and its values with their JSON words, in order.
template <typename E>
struct Enumeration {
  std::string name;
  std::vector<E> values;
  std::vector<std::string> words;
};

// A field while it is being declared; `describe` adds the schema's description.
template <typename T, typename M>
struct FieldDecl {
  FieldInfo info;
  M T::*member;
  bool list_default;

  FieldDecl describe(std::string text) && {
    info.description = std::move(text);
    return std::move(*this);
  }
};

// A field that the caller must give.
template <typename T, typename M>
FieldDecl<T, M> required(std::string name, M T::*member) {
  return {FieldInfo{std::move(name), {}, true, std::nullopt}, member, false};
}

// A field that may be left out; the schema shows its default (the member's initial value).
template <typename T, typename M>
FieldDecl<T, M> with_default(std::string name, M T::*member) {
  return {FieldInfo{std::move(name), {}, false, std::nullopt}, member, true};
}

// A field that may be left out; the schema shows no default.
template <typename T, typename M>
FieldDecl<T, M> optional(std::string name, M T::*member) {
  return {FieldInfo{std::move(name), {}, false, std::nullopt}, member, false};
}

template <typename T, typename... Ms>
Record<T> record(std::string name, FieldDecl<T, Ms>... decls) {
  static_assert(std::is_default_constructible_v<T>, "a parameter type starts from T{}");
  Record<T> out;
  out.name = std::move(name);
  const T initial{};
  const auto add = [&]<typename M>(FieldDecl<T, M> decl) {
    const auto member = decl.member;
    if (decl.list_default) decl.info.listed_default = kinds::to_json(initial.*member);
    out.fields.push_back(std::move(decl.info));
    out.access.push_back(
        FieldAccess<T>{[member](const Json& in, T& value, Deferred& deferred) {
                         return kinds::read(in, value.*member, deferred);
                       },
                       [](Json& definitions) { return kinds::schema<M>(definitions); },
                       [member](const T& value) { return kinds::to_json(value.*member); }});
  };
  (add(std::move(decls)), ...);
  return out;
}

template <typename E>
Enumeration<E> enumeration(std::string name,
                           std::initializer_list<std::pair<E, const char*>> values) {
  Enumeration<E> out{std::move(name), {}, {}};
  for (const auto& [value, word] : values) {
    out.values.push_back(value);
    out.words.emplace_back(word);
  }
  return out;
}

template <typename T>
concept DeclaredRecord = requires {
  { declare(Type<T>{}) } -> std::same_as<Record<T>>;
};

template <typename T>
concept DeclaredEnum = requires {
  { declare(Type<T>{}) } -> std::same_as<Enumeration<T>>;
};

// The declaration of T, made once per process.
template <typename T>
requires DeclaredRecord<T> || DeclaredEnum<T>
const auto& declaration() {
  static const auto declared = declare(Type<T>{});
  return declared;
}

}  // namespace tallyra::params
