// Reading maps, lists, nullable values, nested records, numbers and larger enumerations.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "params/read.h"
#include "read_cases.h"

namespace tallyra::params_test {
namespace {

// Each alias turns outcome<T> into a plain function pointer that fits Case::read, so one table can
// mix types. It yields "accepted" or the refusal text, marked when the error is not the caller's
// input.
constexpr auto attributes = outcome<Attributes>;
constexpr auto rows = outcome<Rows>;
constexpr auto maybe_rows = outcome<MaybeRows>;
constexpr auto parts = outcome<Parts>;
constexpr auto sourced = outcome<Sourced>;
constexpr auto lines = outcome<Lines>;
constexpr auto limits = outcome<Limits>;
constexpr auto sized = outcome<Sized>;
constexpr auto plan = outcome<Plan>;

// Lines' arguments whose list holds `line`.
std::string lines_with(const std::string& line) { return R"({"lines":[)" + line + "]}"; }

// A nested record takes an object or an array in field order. An array needs at least its required
// prefix, and its message always counts every field: Line asks for 7 elements yet accepts 3. An
// array longer than the field list gives "fewer elements in array". Keys inside a map field are
// never checked, so "Values" and "EXTRA" pass inside `values` but are refused at top level.
TEST(ParamsNestedRead, MessagesOfRefusedArguments) {
  // Numbers: for i64 a whole float such as 1.0 is a wrong type, and 9223372036854775808, which the
  // parser still holds as an unsigned integer, is a wrong value. A one-key map with null, such as
  // {"large":null}, selects an enumeration word. Unknown keys are reported last, after every type
  // error and missing field anywhere in the read. Among unknown keys, the first met in reading
  // order at any depth wins: `count` before `parts` is reported, `count` after a nested `colour`
  // is not.
  const std::vector<Case> cases = {
      // Maps of any values.
      {attributes, R"({})", "missing field `values`"},
      {attributes, R"({"values":null})", "invalid type: null, expected a map"},
      {attributes, R"({"values":[]})", "invalid type: sequence, expected a map"},
      {attributes, R"({"values":{"Values":null,"EXTRA":5}})", "accepted"},
      {attributes, R"({"values":{},"Values":null,"EXTRA":5})",
       "unknown field `Values`, expected `values` or `extra`"},
      // A list of maps.
      {rows, R"({"rows":{}})", "invalid type: map, expected a sequence"},
      {rows, R"({"rows":[{},1]})", "invalid type: integer `1`, expected a map"},
      {rows, R"({"rows":5})", "invalid type: integer `5`, expected a sequence"},
      // A nullable nested record: null is none; its array form has one element per field.
      {sourced, R"({"source":null})", "accepted"},
      {sourced, R"({"source":"QT-1"})", "invalid type: string \"QT-1\", expected struct Source"},
      {sourced, R"({"source":["quote","QT-1"]})", "accepted"},
      {sourced, R"({"source":["quote"]})",
       "invalid length 1, expected struct Source with 2 elements"},
      {sourced, R"({"source":[]})", "invalid length 0, expected struct Source with 2 elements"},
      {sourced, R"({"source":["quote","QT-1","x"]})",
       "invalid length 3, expected fewer elements in array"},
      {sourced, R"({"source":["quote",1,"x"]})", "invalid type: integer `1`, expected a string"},
      {sourced, R"({"source":{"kind":"quote"}})", "missing field `id`"},
      {sourced, R"({"source":{"id":1}})", "invalid type: integer `1`, expected a string"},
      // A list of nested records.
      {parts, R"({"parts":{}})", "invalid type: map, expected a sequence"},
      {parts, R"({"parts":[5]})", "invalid type: integer `5`, expected struct Part"},
      {parts, R"({"parts":[{"id":"P-1","weight":"100"}]})",
       "invalid type: string \"100\", expected f64"},
      {parts, R"({"parts":[{"id":"P-1","weight":null}]})", "invalid type: null, expected f64"},
      {parts, R"({"parts":[{"id":"P-1"}]})", "missing field `weight`"},
      {parts, R"({"parts":[{"weight":1}]})", "missing field `id`"},
      {parts, R"({"parts":[{"id":"P-1","weight":1,"kind":2}]})",
       "invalid type: integer `2`, expected a string"},
      {parts, R"({"parts":[["P-1"]]})", "invalid length 1, expected struct Part with 3 elements"},
      {parts, R"({"parts":[["P-1",1,null,"x"]]})",
       "invalid length 4, expected fewer elements in array"},
      {parts, R"({"parts":[["P-1",1],["P-2",2,"bolt"]]})", "accepted"},
      // A nullable list.
      {maybe_rows, R"({"rows":null})", "accepted"},
      {maybe_rows, R"({"rows":[{},[]]})", "invalid type: sequence, expected a map"},
      {maybe_rows, R"({"rows":"x"})", "invalid type: string \"x\", expected a sequence"},
      // Array form with defaulted fields in between required ones.
      {lines, lines_with(R"("Service")"), "invalid type: string \"Service\", expected struct Line"},
      {lines, lines_with(R"(["Service"])"),
       "invalid length 1, expected struct Line with 7 elements"},
      {lines, lines_with(R"(["Service",2])"),
       "invalid length 2, expected struct Line with 7 elements"},
      {lines, lines_with(R"(["Service",2,100])"), "accepted"},
      {lines, lines_with(R"(["Service",2,100,"I","A","T","U"])"), "accepted"},
      {lines, lines_with(R"(["Service",2,100,"I","A","T","U","x"])"),
       "invalid length 8, expected fewer elements in array"},
      {lines, lines_with(R"({"name":"Service","price":1},{"qty":1})"), "missing field `name`"},
      {lines, lines_with(R"({"name":"Service","qty":"2"})"),
       "invalid type: string \"2\", expected f64"},
      {lines, R"({"title":"T"})", "missing field `lines`"},
      // Nullable numbers and lists of texts.
      {limits, R"({"cap":"5000"})", "invalid type: string \"5000\", expected f64"},
      {limits, R"({"cap":null})", "accepted"},
      {limits, R"({"tags":null})", "invalid type: null, expected a sequence"},
      {limits, R"({"tags":["a",1]})", "invalid type: integer `1`, expected a string"},
      // An enumeration of three words.
      {sized, R"({"name":"a","size":"Medium"})",
       "unknown variant `Medium`, expected one of `small`, `medium`, `large`"},
      {sized, R"({"name":"a","size":{"large":null}})", "accepted"},
      {sized, R"({})", "missing field `name`"},
      // Nesting two levels deep, signed integers, and a nullable enumeration.
      {plan, R"({"windows":[{"start":{"days":-3}},{"start":[]}]})", "accepted"},
      {plan, R"({"windows":[{"start":{"days":1.0}}]})",
       "invalid type: floating point `1.0`, expected i64"},
      {plan, R"({"windows":[{"start":{"days":9223372036854775808}}]})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {plan, R"({"windows":[{"start":{},"colour":"x"}]})",
       "unknown variant `x`, expected `red` or `green`"},
      {plan, R"({"windows":[{"colour":null}]})", "missing field `start`"},
      {plan, R"({"windows":[],"shift":7})", "invalid type: integer `7`, expected struct Offset"},
      // A nested record refuses keys it does not have too, after every check of the whole
      // reading: the first unknown key in reading order, at whatever depth.
      {parts, R"({"parts":[{"id":"P-1","weight":1,"colour":"red"}]})",
       "unknown field `colour`, expected one of `id`, `weight`, `kind`"},
      {parts, R"({"parts":[{"id":"P-1","weight":1,"colour":"red"},{"id":"P-2"}]})",
       "missing field `weight`"},
      {parts, R"({"parts":[{"id":"P-1","weight":1,"colour":"red"}],"count":2})",
       "unknown field `colour`, expected one of `id`, `weight`, `kind`"},
      {parts, R"({"count":2,"parts":[{"id":"P-1","weight":1,"colour":"red"}]})",
       "unknown field `count`, expected `parts`"},
      {plan, R"({"windows":[{"start":{"day":3}}],"shift":{"days":"x"}})",
       "invalid type: string \"x\", expected i64"},
      {plan, R"({"windows":[{"start":{"day":3}}]})", "unknown field `day`, expected `days`"},
      {sourced, R"({"source":{"kind":"quote","id":"QT-1","ID":"QT-2"}})",
       "unknown field `ID`, expected `kind` or `id`"},
  };
  for (const Case& c : cases) {
    // The raw arguments label a failing row.
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(c.read(c.arguments), c.expected);
  }
}

// Map fields keep the caller's key order: DOCDATE stays before CODE in the dump. Object keys of a
// record may come in any order, while array elements fill id, weight and kind by position.
TEST(ParamsNestedRead, NestedValuesArriveInOrder) {
  const Result<Attributes> attributes_read = params::read<Attributes>(
      Json::parse(R"({"values":{"DOCDATE":"2025-07-01","CODE":"300-A0001"}})"));
  // On failure the reader's message is printed, so a refused read shows why.
  ASSERT_TRUE(attributes_read.ok()) << attributes_read.error().text();
  EXPECT_EQ(attributes_read->values.dump(), R"({"DOCDATE":"2025-07-01","CODE":"300-A0001"})");
  EXPECT_EQ(attributes_read->extra, Json::object());

  const Result<Rows> rows_read =
      params::read<Rows>(Json::parse(R"({"rows":[{"QTY":2,"B":null}]})"));
  ASSERT_TRUE(rows_read.ok());
  ASSERT_EQ(rows_read->rows.size(), 1u);
  EXPECT_EQ(rows_read->rows[0].dump(), R"({"QTY":2,"B":null})");

  const Result<Parts> parts_read = params::read<Parts>(
      Json::parse(R"({"parts":[{"kind":null,"weight":100,"id":"P-1"},["P-2",2.5,"bolt"]]})"));
  ASSERT_TRUE(parts_read.ok()) << parts_read.error().text();
  ASSERT_EQ(parts_read->parts.size(), 2u);
  EXPECT_EQ(parts_read->parts[0].id, "P-1");
  EXPECT_EQ(parts_read->parts[0].weight, 100.0);
  EXPECT_FALSE(parts_read->parts[0].kind.has_value());
  EXPECT_EQ(parts_read->parts[1].id, "P-2");
  EXPECT_EQ(parts_read->parts[1].weight, 2.5);
  EXPECT_EQ(parts_read->parts[1].kind, "bolt");

  const Result<Sourced> sourced_read =
      params::read<Sourced>(Json::parse(R"({"source":["quote","QT-1"]})"));
  ASSERT_TRUE(sourced_read.ok());
  ASSERT_TRUE(sourced_read->source.has_value());
  EXPECT_EQ(sourced_read->source->kind, "quote");
  EXPECT_EQ(sourced_read->source->id, "QT-1");
}

// An absent list field reads as empty and an absent nullable field as none. An explicit [] for a
// nullable list is a present, empty list, which is distinct from null.
TEST(ParamsNestedRead, AbsentOrNullOptionalValuesAreNone) {
  const Result<Rows> no_rows = params::read<Rows>(Json::object());
  ASSERT_TRUE(no_rows.ok());
  EXPECT_TRUE(no_rows->rows.empty());

  const Result<Parts> no_parts = params::read<Parts>(Json::object());
  ASSERT_TRUE(no_parts.ok());
  EXPECT_TRUE(no_parts->parts.empty());

  const Result<Sourced> no_source = params::read<Sourced>(Json::object());
  ASSERT_TRUE(no_source.ok());
  EXPECT_FALSE(no_source->source.has_value());

  const Result<MaybeRows> empty_rows = params::read<MaybeRows>(Json::parse(R"({"rows":[]})"));
  ASSERT_TRUE(empty_rows.ok());
  ASSERT_TRUE(empty_rows->rows.has_value());
  EXPECT_TRUE(empty_rows->rows->empty());

  const Result<Limits> no_cap = params::read<Limits>(Json::parse(R"({"cap":null})"));
  ASSERT_TRUE(no_cap.ok());
  EXPECT_FALSE(no_cap->cap.has_value());
}

// Four elements fill name, qty, price and code by position. unit and the other unfilled fields
// keep their "" defaults, and the absent top-level title takes "Untitled".
TEST(ParamsNestedRead, ArrayFormFillsTrailingDefaults) {
  const Result<Lines> read =
      params::read<Lines>(Json::parse(lines_with(R"(["Service",2,100,"ITEM"])")));
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->lines.size(), 1u);
  const Line& line = read->lines[0];
  EXPECT_EQ(line.name, "Service");
  EXPECT_EQ(line.qty, 2.0);
  EXPECT_EQ(line.price, 100.0);
  EXPECT_EQ(line.code, "ITEM");
  EXPECT_EQ(line.unit, "");
  EXPECT_EQ(read->title, "Untitled");
}

// The integer 5000 is accepted for a double field, and an empty string is kept as a list element.
TEST(ParamsNestedRead, NumbersBecomeDoubles) {
  const Result<Limits> read = params::read<Limits>(Json::parse(R"({"cap":5000,"tags":["","b"]})"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->cap, 5000.0);
  EXPECT_EQ(read->tags, (std::vector<std::string>{"", "b"}));

  const Result<Limits> negative = params::read<Limits>(Json::parse(R"({"cap":-0.5})"));
  ASSERT_TRUE(negative.ok());
  EXPECT_EQ(negative->cap, -0.5);
}

// Infinity can only be assigned in code, since the parser never produces it. The reader refuses it
// as a wrong value, not a wrong type, and renders it with float_text as "inf".
TEST(ParamsNestedRead, NonFiniteNumbersBuiltInCodeAreRefused) {
  Json arguments = Json::object();
  arguments["cap"] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(params::read<Limits>(arguments).error().text(),
            "invalid value: floating point `inf`, expected f64");
}

// Defaults belong to the field, not the enumeration: Sized defaults size to medium, while Plan
// defaults it to large. Offset's days default of -1 applies both to an empty `start` object and to
// the absent `shift`.
TEST(ParamsNestedRead, EnumerationAndRecordDefaults) {
  const Result<Sized> plain = params::read<Sized>(Json::parse(R"({"name":"a"})"));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->size, Size::kMedium);

  const Result<Plan> read =
      params::read<Plan>(Json::parse(R"({"windows":[{"start":{},"colour":"green"}]})"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->windows[0].start.days, -1);
  // The map form {"green":null} is not needed here: a bare word in a nested record selects the
  // variant.
  EXPECT_EQ(read->windows[0].colour, Colour::kGreen);
  EXPECT_EQ(read->shift.days, -1);
  EXPECT_EQ(read->size, Size::kLarge);
}

}  // namespace
}  // namespace tallyra::params_test
