// The JSON Schema (draft 2020-12) of a declared parameter type, as tools/list shows it.
#pragma once

#include <string>

#include "common/json.h"
#include "params/declare.h"
#include "params/kinds.h"
#include "params/schema_parts.h"

namespace tallyra::params {

// The schema of T, made afresh on each call (callers keep one per type). For a record its root
// members are, in this order: "type" "object"; "properties" (one per field, in field order);
// "required" (only when some field is required); "additionalProperties" false, as in every
// record's schema, nested ones included; "$defs" (only when a field refers to a declared
// enumeration or nested record); "$schema"; "title", the type's name, only for a record declared
// `titled`. There is no root "description".
// A declared enumeration gives its own schema with "$schema" added, which is no input schema.
template <typename T>
requires DeclaredRecord<T> || DeclaredEnum<T> Json schema() {
  Json definitions = Json::object();
  const auto& declared = declaration<T>();
  if constexpr (DeclaredRecord<T>) {
    Json root = object_schema(
        declared.fields, [&](std::size_t i, Json& defs) { return declared.access[i].schema(defs); },
        definitions);
    root = root_schema(std::move(root), std::move(definitions));
    if (declared.titled) root["title"] = declared.name;
    return root;
  } else {
    return root_schema(enum_schema(declared.words), std::move(definitions));
  }
}

// The declared name of T, e.g. "RunQueryParams".
template <typename T>
requires DeclaredRecord<T> || DeclaredEnum<T>
const std::string& schema_name() { return declaration<T>().name; }

}  // namespace tallyra::params
