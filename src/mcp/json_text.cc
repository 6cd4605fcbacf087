#include "mcp/json_text.h"

#include <cstdint>

namespace tallyra::mcp {
namespace {

bool starts_value(char c) {
  return c == ':' || c == ',' || c == '[' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool continues_number(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E'; }

// Whether `text` may hold the number -0: a "-0" where a value can begin, followed by nothing that
// would make it another number. Inside a string it is a false alarm, which costs only the slower
// reading below.
bool may_hold_negative_zero(std::string_view text) {
  for (std::size_t at = text.find("-0"); at != std::string_view::npos;
       at = text.find("-0", at + 1)) {
    const bool begins = at == 0 || starts_value(text[at - 1]);
    const bool ends = at + 2 == text.size() || !continues_number(text[at + 2]);
    if (begins && ends) return true;
  }
  return false;
}

}  // namespace

Json parse_json(std::string_view text) {
  if (!may_hold_negative_zero(text)) {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  }
  // The parser reads "-0" as the signed integer 0; every other zero it reads as unsigned.
  const Json::parser_callback_t negative_zero_as_float = [](int, Json::parse_event_t event,
                                                            Json& parsed) {
    if (event == Json::parse_event_t::value && parsed.type() == Json::value_t::number_integer &&
        parsed.get<std::int64_t>() == 0) {
      parsed = -0.0;
    }
    return true;
  };
  return Json::parse(text.begin(), text.end(), negative_zero_as_float,
                     /*allow_exceptions=*/false);
}

}  // namespace tallyra::mcp
