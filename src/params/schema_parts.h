// The building blocks of generated JSON Schemas (draft 2020-12). Inside a property schema
// the member type's keywords come first, then "description", then "default".
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "common/json.h"
#include "params/declare.h"

namespace tallyra::params {

inline constexpr const char* kSchemaDraft = "https://json-schema.org/draft/2020-12/schema";

Json text_schema();  // {"type":"string"}
Json flag_schema();  // {"type":"boolean"}
Json u64_schema();   // {"type":"integer","format":"uint","minimum":0}
Json i64_schema();   // {"type":"integer","format":"int64"}
Json f64_schema();   // {"type":"number","format":"double"}
Json map_schema();   // {"type":"object","additionalProperties":true}

// {"type":"array","items":items}
Json array_schema(Json items);

// A schema that also admits null: "null" joins its "type" ({"type":["array","null"],...});
// a schema without "type", such as a reference, becomes {"anyOf":[schema,{"type":"null"}]}.
Json nullable_schema(Json schema);

// {"type":"string","enum":[words...]}
Json enum_schema(std::span<const std::string> words);

// {"$ref":"#/$defs/{name}"}. On the first reference `define` makes the definition, which is added
// to `definitions` under `name`; definitions keep the order of their first reference.
Json reference(const std::string& name, Json& definitions, const std::function<Json()>& define);

// The schema of field `index` alone (without its description and default).
using FieldSchema = std::function<Json(std::size_t index, Json& definitions)>;

// {"type":"object","properties":{...},"required":[...],"additionalProperties":false}: one property
// per field in field order, each with its description and listed default; "required" only when
// some field is required.
Json object_schema(std::span<const FieldInfo> fields, const FieldSchema& field_schema,
                   Json& definitions);

// A schema as the root of a document: "$defs" added when there are definitions, then "$schema".
Json root_schema(Json schema, Json definitions);

}  // namespace tallyra::params
