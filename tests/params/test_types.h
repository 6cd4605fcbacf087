// Small parameter types for the reader and schema tests, each showing one feature of the
// declarations: enumerations, required fields and their order, texts and flags with defaults,
// unsigned and signed whole numbers, maps, lists, nullable values and nested records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "params/params.h"

namespace tallyra::params_test {

namespace params = tallyra::params;

// An enumeration of two words.
enum class Colour { kRed, kGreen };
inline auto declare(params::Type<Colour>) {
  return params::enumeration<Colour>("Colour", {{Colour::kRed, "red"}, {Colour::kGreen, "green"}});
}

// An enumeration of three words.
enum class Size { kSmall, kMedium, kLarge };
inline auto declare(params::Type<Size>) {
  return params::enumeration<Size>(
      "Size", {{Size::kSmall, "small"}, {Size::kMedium, "medium"}, {Size::kLarge, "large"}});
}

// Two required fields (an enumeration, then a text) and a text with a default.
struct Order {
  Colour colour = Colour::kRed;
  std::string label;
  std::string note;
};
inline auto declare(params::Type<Order>) {
  using P = Order;
  return params::record<P>("Order",
                           params::required("colour", &P::colour).describe("red or green."),
                           params::required("label", &P::label).describe("A label, e.g. L-1."),
                           params::with_default("note", &P::note).describe("Optional note."));
}

// A text and a flag, both with defaults: nothing is required.
struct Toggle {
  std::string name;
  bool on = false;
};
inline auto declare(params::Type<Toggle>) {
  using P = Toggle;
  return params::record<P>("Toggle",
                           params::with_default("name", &P::name).describe("A name (optional)."),
                           params::with_default("on", &P::on).describe("Switched on."));
}

// An unsigned whole number with a default beside a required text.
struct Limit {
  std::string text;
  std::uint64_t max = 200;
};
inline auto declare(params::Type<Limit>) {
  using P = Limit;
  return params::record<P>("Limit", params::required("text", &P::text).describe("Any text."),
                           params::with_default("max", &P::max));
}

// An optional enumeration: when absent it keeps its default, which the schema does not show.
struct Sized {
  std::string name;
  Size size = Size::kMedium;
};
inline auto declare(params::Type<Sized>) {
  using P = Sized;
  return params::record<P>("Sized", params::required("name", &P::name).describe("A name."),
                           params::optional("size", &P::size));
}

// Maps of any values: a required one and one with a default.
struct Attributes {
  Json values = Json::object();
  Json extra = Json::object();
};
inline auto declare(params::Type<Attributes>) {
  using P = Attributes;
  return params::record<P>("Attributes",
                           params::required("values", &P::values).describe("Values by name."),
                           params::with_default("extra", &P::extra).describe("Anything else."));
}

// A list of maps with a default.
struct Rows {
  std::vector<Json> rows;
};
inline auto declare(params::Type<Rows>) {
  return params::record<Rows>("Rows", params::with_default("rows", &Rows::rows).describe("Rows."));
}

// A list of maps that may be null.
struct MaybeRows {
  std::optional<std::vector<Json>> rows;
};
inline auto declare(params::Type<MaybeRows>) {
  return params::record<MaybeRows>(
      "MaybeRows", params::with_default("rows", &MaybeRows::rows).describe("Rows or null."));
}

// A list of nested records, each read from an object or an array of up to three elements.
struct Part {
  std::string id;
  double weight = 0;
  std::optional<std::string> kind;
};
inline auto declare(params::Type<Part>) {
  using P = Part;
  return params::record<P>(
      "Part", params::required("id", &P::id).describe("Part id, e.g. P-1."),
      params::required("weight", &P::weight),
      params::with_default("kind", &P::kind).describe("Kind, when ids clash."));
}

struct Parts {
  std::vector<Part> parts;
};
inline auto declare(params::Type<Parts>) {
  return params::record<Parts>("Parts",
                               params::optional("parts", &Parts::parts).describe("Parts."));
}

// A nested record that may be null.
struct Source {
  std::string kind;
  std::string id;
};
inline auto declare(params::Type<Source>) {
  using P = Source;
  return params::record<P>("Source", params::required("kind", &P::kind).describe("Kind of source."),
                           params::required("id", &P::id).describe("Source id."));
}

struct Sourced {
  std::optional<Source> source;
};
inline auto declare(params::Type<Sourced>) {
  return params::record<Sourced>(
      "Sourced", params::optional("source", &Sourced::source).describe("Where from."));
}

// Nested records whose fields with defaults stand between required ones, and numbers.
struct Line {
  std::string name;
  double qty = 1.0;
  double price = 0;
  std::string code;
  std::string account;
  std::string tax;
  std::string unit;
};
inline auto declare(params::Type<Line>) {
  using P = Line;
  return params::record<P>(
      "Line", params::required("name", &P::name), params::with_default("qty", &P::qty),
      params::required("price", &P::price),
      params::with_default("code", &P::code).describe("Item code."),
      params::with_default("account", &P::account), params::with_default("tax", &P::tax),
      params::with_default("unit", &P::unit));
}

struct Lines {
  std::vector<Line> lines;
  std::string title = "Untitled";
};
inline auto declare(params::Type<Lines>) {
  using P = Lines;
  return params::record<P>("Lines", params::required("lines", &P::lines),
                           params::with_default("title", &P::title));
}

// A nullable number and a list of texts.
struct Limits {
  std::optional<double> cap;
  std::vector<std::string> tags;
};
inline auto declare(params::Type<Limits>) {
  using P = Limits;
  return params::record<P>("Limits", params::with_default("cap", &P::cap),
                           params::with_default("tags", &P::tags).describe("Up to 4 tags."));
}

// Signed integers, and a record nested two levels deep (its definitions come in first-use order).
struct Offset {
  std::int64_t days = -1;
};
inline auto declare(params::Type<Offset>) {
  return params::record<Offset>("Offset", params::with_default("days", &Offset::days));
}

struct Window {
  Offset start;
  std::optional<Colour> colour;
};
inline auto declare(params::Type<Window>) {
  return params::record<Window>("Window", params::required("start", &Window::start),
                                params::optional("colour", &Window::colour));
}

struct Plan {
  std::vector<Window> windows;
  Offset shift;
  Size size = Size::kLarge;
};
inline auto declare(params::Type<Plan>) {
  using P = Plan;
  return params::record<P>("Plan", params::required("windows", &P::windows),
                           params::with_default("shift", &P::shift),
                           params::with_default("size", &P::size));
}

// A period, checked after reading: one that ends before it starts is refused.
struct Period {
  std::string date_from;
  std::string date_to;
};
inline auto declare(params::Type<Period>) {
  using P = Period;
  return params::record<P>("Period", params::with_default("date_from", &P::date_from),
                           params::with_default("date_to", &P::date_to));
}

// The same period with its check left to the tool, and a schema that names the type.
struct ToolPeriod {
  std::string date_from;
  std::string date_to;
};
inline auto declare(params::Type<ToolPeriod>) {
  using P = ToolPeriod;
  auto declared = params::record<P>("ToolPeriod", params::with_default("date_from", &P::date_from),
                                    params::with_default("date_to", &P::date_to));
  declared.titled = true;
  declared.tool_checks_period = true;
  return declared;
}

}  // namespace tallyra::params_test
