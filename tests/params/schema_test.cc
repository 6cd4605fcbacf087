/*
 * Pins the exact dumped JSON Schema for each test type, so key order matters as much as content.
 * The expected texts show a fixed order: type, properties, required, additionalProperties, $defs,
 * then $schema and last any title. Properties follow field order, required appears only when some
 * field has no default, and enumerations and nested records move into $defs behind a $ref. Each
 * case isolates one feature, so a failure points at the rule that changed.
 */
#include "params/schema.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_types.h"

namespace tallyra::params_test {
namespace {

// The draft marker closes every generated schema, so it is concatenated into each expected text.
const std::string kDraft = R"("$schema":"https://json-schema.org/draft/2020-12/schema")";

// Within a property, a description follows the type or $ref, and a default comes last. f64 maps to
// "number"/"double", u64 to "integer"/"uint" with minimum 0, and i64 to "integer"/"int64". A
// nullable value joins "null" to its type list, while a nullable reference becomes anyOf with
// {"type":"null"}. Defaults are written in JSON form: [], null, {"days":-1}, or the enumeration's
// word.
TEST(ParamsSchema, OneFeatureEach) {
  // A local unnamed struct lets each row carry a label, the generated schema and the expected
  // text.
  const struct {
    std::string feature;
    Json schema;
    std::string expected;
  } cases[] = {
      {"required fields in order, an enumeration under $defs, a text with a default",
       params::schema<Order>(),
       R"({"type":"object","properties":{)"
       R"("colour":{"$ref":"#/$defs/Colour","description":"red or green."},)"
       R"("label":{"type":"string","description":"A label, e.g. L-1."},)"
       R"("note":{"type":"string","description":"Optional note.","default":""}},)"
       R"("required":["colour","label"],"additionalProperties":false,)"
       R"("$defs":{"Colour":{"type":"string","enum":["red","green"]}},)" +
           kDraft + "}"},
      {"nothing required: no required list, no $defs; a flag", params::schema<Toggle>(),
       R"({"type":"object","properties":{)"
       R"("name":{"type":"string","description":"A name (optional).","default":""},)"
       R"("on":{"type":"boolean","description":"Switched on.","default":false}},)"
       R"("additionalProperties":false,)" +
           kDraft + "}"},
      {"an unsigned whole number with a default", params::schema<Limit>(),
       R"({"type":"object","properties":{)"
       R"("text":{"type":"string","description":"Any text."},)"
       R"("max":{"type":"integer","format":"uint","minimum":0,"default":200}},)"
       R"("required":["text"],"additionalProperties":false,)" +
           kDraft + "}"},
      {"an optional enumeration is a bare reference", params::schema<Sized>(),
       R"({"type":"object","properties":{)"
       R"("name":{"type":"string","description":"A name."},)"
       R"("size":{"$ref":"#/$defs/Size"}},)"
       R"("required":["name"],"additionalProperties":false,)"
       R"("$defs":{"Size":{"type":"string","enum":["small","medium","large"]}},)" +
           kDraft + "}"},
      {"maps", params::schema<Attributes>(),
       R"({"type":"object","properties":{)"
       R"("values":{"type":"object","additionalProperties":true,"description":"Values by name."},)"
       R"("extra":{"type":"object","additionalProperties":true,"description":"Anything else.",)"
       R"("default":{}}},)"
       R"("required":["values"],"additionalProperties":false,)" +
           kDraft + "}"},
      {"a list of maps", params::schema<Rows>(),
       R"({"type":"object","properties":{)"
       R"("rows":{"type":"array","items":{"type":"object","additionalProperties":true},)"
       R"("description":"Rows.","default":[]}},"additionalProperties":false,)" +
           kDraft + "}"},
      {"a nullable list joins null to its type", params::schema<MaybeRows>(),
       R"({"type":"object","properties":{)"
       R"("rows":{"type":["array","null"],"items":{"type":"object","additionalProperties":true},)"
       R"("description":"Rows or null.","default":null}},"additionalProperties":false,)" +
           kDraft + "}"},
      {"a list of nested records with a nullable text", params::schema<Parts>(),
       R"({"type":"object","properties":{)"
       R"("parts":{"type":"array","items":{"$ref":"#/$defs/Part"},"description":"Parts."}},)"
       R"("additionalProperties":false,)"
       R"("$defs":{"Part":{"type":"object","properties":{)"
       R"("id":{"type":"string","description":"Part id, e.g. P-1."},)"
       R"("weight":{"type":"number","format":"double"},)"
       R"("kind":{"type":["string","null"],"description":"Kind, when ids clash.",)"
       R"("default":null}},)"
       R"("required":["id","weight"],"additionalProperties":false}},)" +
           kDraft + "}"},
      {"a nullable nested record", params::schema<Sourced>(),
       R"({"type":"object","properties":{)"
       R"("source":{"anyOf":[{"$ref":"#/$defs/Source"},{"type":"null"}],)"
       R"("description":"Where from."}},"additionalProperties":false,)"
       R"("$defs":{"Source":{"type":"object","properties":{)"
       R"("kind":{"type":"string","description":"Kind of source."},)"
       R"("id":{"type":"string","description":"Source id."}},)"
       R"("required":["kind","id"],"additionalProperties":false}},)" +
           kDraft + "}"},
      {"a required list of nested records; number and text defaults", params::schema<Lines>(),
       R"({"type":"object","properties":{)"
       R"("lines":{"type":"array","items":{"$ref":"#/$defs/Line"}},)"
       R"("title":{"type":"string","default":"Untitled"}},)"
       R"("required":["lines"],"additionalProperties":false,)"
       R"("$defs":{"Line":{"type":"object","properties":{)"
       R"("name":{"type":"string"},)"
       R"("qty":{"type":"number","format":"double","default":1.0},)"
       R"("price":{"type":"number","format":"double"},)"
       R"("code":{"type":"string","description":"Item code.","default":""},)"
       R"("account":{"type":"string","default":""},)"
       R"("tax":{"type":"string","default":""},)"
       R"("unit":{"type":"string","default":""}},)"
       R"("required":["name","price"],"additionalProperties":false}},)" +
           kDraft + "}"},
      {"a nullable number and a list of texts", params::schema<Limits>(),
       R"({"type":"object","properties":{)"
       R"("cap":{"type":["number","null"],"format":"double","default":null},)"
       R"("tags":{"type":"array","items":{"type":"string"},)"
       R"("description":"Up to 4 tags.","default":[]}},)"
       R"("additionalProperties":false,)" +
           kDraft + "}"},
      {"definitions in first-use order across nesting levels", params::schema<Plan>(),
       R"({"type":"object","properties":{)"
       R"("windows":{"type":"array","items":{"$ref":"#/$defs/Window"}},)"
       R"("shift":{"$ref":"#/$defs/Offset","default":{"days":-1}},)"
       R"("size":{"$ref":"#/$defs/Size","default":"large"}},)"
       R"("required":["windows"],"additionalProperties":false,)"
       R"("$defs":{)"
       R"("Window":{"type":"object","properties":{"start":{"$ref":"#/$defs/Offset"},)"
       R"("colour":{"anyOf":[{"$ref":"#/$defs/Colour"},{"type":"null"}]}},)"
       R"("required":["start"],"additionalProperties":false},)"
       R"("Offset":{"type":"object","properties":{)"
       R"("days":{"type":"integer","format":"int64","default":-1}},"additionalProperties":false},)"
       R"("Colour":{"type":"string","enum":["red","green"]},)"
       R"("Size":{"type":"string","enum":["small","medium","large"]}},)" +
           kDraft + "}"},
  };
  // Each generated schema is dumped and compared as a single string.
  for (const auto& c : cases) {
    // The feature text labels a failing row.
    SCOPED_TRACE(c.feature);
    EXPECT_EQ(c.schema.dump(), c.expected);
  }
}

// Only a titled record gets "title", placed after $schema.
TEST(ParamsSchema, ATitledRecordNamesItselfLast) {
  EXPECT_EQ(params::schema<ToolPeriod>().dump(),
            R"({"type":"object","properties":{"date_from":{"type":"string","default":""},)"
            R"("date_to":{"type":"string","default":""}},"additionalProperties":false,)" +
                kDraft + R"(,"title":"ToolPeriod"})");
}

// An enumeration schema on its own is a string enum with $schema, not an object wrapping the
// enumeration.
TEST(ParamsSchema, AnEnumerationAloneIsNoObjectSchema) {
  const Json schema = params::schema<Colour>();
  EXPECT_EQ(schema.dump(), R"({"type":"string","enum":["red","green"],)" + kDraft + "}");
  EXPECT_NE(schema["type"], "object");
}

// The declared type name is what $defs keys and $ref paths use, as "Colour" shows above.
TEST(ParamsSchema, SchemaNameIsTheDeclaredName) {
  EXPECT_EQ(params::schema_name<Order>(), "Order");
  EXPECT_EQ(params::schema_name<Colour>(), "Colour");
}

}  // namespace
}  // namespace tallyra::params_test
