/*
 * Builds the JSON Schema fragments for parameter types. object_schema gets each field's schema
 * through a callback, which may add named definitions to a shared `definitions` object through
 * reference. root_schema then attaches those definitions to the finished top-level schema, so it
 * runs last.
 */
#include "params/schema_parts.h"

#include <algorithm>
#include <utility>

namespace tallyra::params {

Json text_schema() { return Json{{"type", "string"}}; }

Json flag_schema() { return Json{{"type", "boolean"}}; }

Json u64_schema() { return Json{{"type", "integer"}, {"format", "uint"}, {"minimum", 0}}; }

Json i64_schema() { return Json{{"type", "integer"}, {"format", "int64"}}; }

Json f64_schema() { return Json{{"type", "number"}, {"format", "double"}}; }

Json map_schema() { return Json{{"type", "object"}, {"additionalProperties", true}}; }

Json array_schema(Json items) { return Json{{"type", "array"}, {"items", std::move(items)}}; }

// Keeps an existing "null" type, so applying this twice gives the same schema.
Json nullable_schema(Json schema) {
  const auto type = schema.find("type");
  if (type == schema.end()) {
    return Json{{"anyOf", Json::array({std::move(schema), Json{{"type", "null"}}})}};
  }
  if (type->is_string()) {
    *type = Json::array({*type, "null"});
  } else if (type->is_array() && std::find(type->begin(), type->end(), "null") == type->end()) {
    type->push_back("null");
  }
  return schema;
}

Json enum_schema(std::span<const std::string> words) {
  Json values = Json::array();
  for (const auto& word : words) values.push_back(word);
  return Json{{"type", "string"}, {"enum", std::move(values)}};
}

Json reference(const std::string& name, Json& definitions, const std::function<Json()>& define) {
  // A `definitions` passed in as null or another non-object is replaced by an empty object before
  // names are looked up.
  if (!definitions.is_object()) definitions = Json::object();
  if (!definitions.contains(name)) {
    definitions[name] = nullptr;  // holds the place, and stops a type that refers to itself
    // `define` may itself call reference and add other names, so its result is assigned
    // afterwards. Each name's `define` runs at most once.
    Json definition = define();
    definitions[name] = std::move(definition);
  }
  return Json{{"$ref", "#/$defs/" + name}};
}

Json object_schema(std::span<const FieldInfo> fields, const FieldSchema& field_schema,
                   Json& definitions) {
  Json properties = Json::object();
  Json required = Json::array();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& field = fields[i];
    // The field's own keywords are made first, so "description" and "default" follow them in each
    // property.
    Json property = field_schema(i, definitions);
    if (!field.description.empty()) property["description"] = field.description;
    if (field.listed_default) property["default"] = *field.listed_default;
    properties[field.name] = std::move(property);
    // "required" lists the names in field order.
    if (field.required) required.push_back(field.name);
  }
  Json schema = Json{{"type", "object"}, {"properties", std::move(properties)}};
  if (!required.empty()) schema["required"] = std::move(required);
  // The reader refuses keys the record does not have; the schema says so to the client.
  schema["additionalProperties"] = false;
  return schema;
}

Json root_schema(Json schema, Json definitions) {
  // With no definitions, "$defs" is left out; "$schema" is always written after it.
  if (definitions.is_object() && !definitions.empty()) schema["$defs"] = std::move(definitions);
  schema["$schema"] = kSchemaDraft;
  return schema;
}

}  // namespace tallyra::params
