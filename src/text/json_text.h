// Compact JSON text written straight into a string: byte for byte what the JSON library's compact
// dump gives (UTF-8 left unescaped, control characters escaped, floats in the library's shortest
// form), either as plain JSON or as the contents of a JSON string, every character escaped once
// more. A large value that an answer carries as text is so written once, in place, instead of
// being built as a JSON tree, dumped, and escaped again inside the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra::text {

class JsonTextWriter {
 public:
  // Appends to `out`. `in_string` writes everything as the contents of a JSON string (between its
  // quotes, which the caller writes).
  JsonTextWriter(std::string& out, bool in_string) : out_(out), in_string_(in_string) {}

  // Punctuation and literals ({ } [ ] , : digits, true, false, null) as they are: never a quotation
  // mark, a reverse solidus or a control character.
  void punct(std::string_view text) { out_.append(text); }
  // A quoted string. Text that is not UTF-8 stops the writer (see `failure`).
  void string(std::string_view utf8);
  // The quoted string of UTF-16 `units` when every one is printable ASCII that JSON writes as it
  // is (no quotation mark or reverse solidus), as `string` writes its UTF-8; true when so written.
  // Otherwise, or once writing has stopped, nothing is written and the caller goes the long way,
  // through UTF-8 and `string`.
  bool plain_ascii_string(std::u16string_view units);
  // "name":
  void key(std::string_view name);
  // Any value, as the library dumps it.
  void value(const Json& json);
  // Numbers and literals as `value` writes them, without a JSON value: an integer, an unsigned
  // integer, a float (null when not finite), true or false, null. Like `value`, nothing once
  // writing has stopped.
  void integer(std::int64_t number);
  void unsigned_integer(std::uint64_t number);
  void number(double number);
  void boolean(bool flag) {
    if (!failure_) punct(flag ? "true" : "false");
  }
  void null() {
    if (!failure_) punct("null");
  }

  // True when everything is written as the contents of a JSON string.
  bool in_string() const { return in_string_; }

  // Why writing stopped: the library's own error text for the first value it could not write (a
  // string that is not UTF-8). Nothing is written after it.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void quote();
  void escaped_body(std::string_view utf8);
  void number_text(std::string_view digits) { out_.append(digits); }
  void dumped(const Json& json);

  std::string& out_;
  bool in_string_;
  std::optional<std::string> failure_;
};

// The compact dump of `json` as the contents of a JSON string: each character escaped as a JSON
// string escapes it.
void append_escaped_json_text(std::string& out, std::string_view json_text);

}  // namespace tallyra::text
