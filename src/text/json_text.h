// Compact JSON text written straight into a string: byte for byte what the JSON library's compact
// dump gives (UTF-8 left unescaped, control characters escaped, floats in the library's shortest
// form), either as plain JSON or as the contents of a JSON string, every character escaped once
// more. A large value that an answer carries as text is so written once, in place, instead of
// being built as a JSON tree, dumped, and escaped again inside the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tallyra::text {

class JsonTextWriter {
 public:
  // Writes at the end of `out`. `in_string` writes everything as the contents of a JSON string
  // (between its quotes, which the caller writes). Until `finish`, or the writer's end, `out` can
  // hold more than the text written: the writer grows it ahead in steps and keeps its own end, so
  // that a piece of text costs a copy and not a call into the string.
  JsonTextWriter(std::string& out, bool in_string)
      : out_(out), end_(out.size()), in_string_(in_string) {}
  ~JsonTextWriter() { finish(); }
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  // Cuts `out` to the text written so far; writing may go on after it.
  void finish() { out_.resize(end_); }
  // The size `out` has once finished.
  std::size_t size() const { return end_; }
  // Room for `more` bytes beyond the text written, allocated at once.
  void reserve(std::size_t more) { out_.reserve(end_ + more); }

  // Punctuation and literals ({ } [ ] , : digits, true, false, null) as they are: never a quotation
  // mark, a reverse solidus or a control character.
  void punct(std::string_view text) { copy(room(text.size()), text); }
  // A quoted string. Text that is not UTF-8 stops the writer (see `failure`).
  void string(std::string_view utf8);
  // The quoted string of UTF-16 `units` when every one is printable ASCII that JSON writes as it
  // is (no quotation mark or reverse solidus), as `string` writes its UTF-8; true when so written.
  // Otherwise, or once writing has stopped, nothing is written and the caller goes the long way,
  // through UTF-8 and `string`.
  bool plain_ascii_string(std::u16string_view units);
  // The quoted string of `text` that holds only characters JSON writes as they are: printable
  // ASCII, no quotation mark or reverse solidus (a date, a time). Nothing once writing has stopped.
  void quoted_plain(std::string_view text);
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
  // `size` bytes at the end of the text, to be written.
  char* room(std::size_t size) {
    if (out_.size() - end_ < size) grow(size);
    char* const at = out_.data() + end_;
    end_ += size;
    return at;
  }
  void grow(std::size_t size);
  // Copies `size` bytes, one to two `Word`s, as a first and a last word that overlap.
  template <typename Word>
  static void copy_words(char* at, const char* from, std::size_t size) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
    std::memcpy(at, &head, sizeof head);
    std::memcpy(at + size - sizeof tail, &tail, sizeof tail);
  }
  // Copies `text` to `at`. Most pieces are a few bytes: those up to 16 are copied in two
  // overlapping words, or byte by byte below four, instead of through a call.
  static void copy(char* at, std::string_view text) {
    const std::size_t size = text.size();
    const char* const from = text.data();
    if (size >= 8 && size <= 16) {
      copy_words<std::uint64_t>(at, from, size);
    } else if (size >= 4 && size < 8) {
      copy_words<std::uint32_t>(at, from, size);
    } else if (size > 16) {
      std::memcpy(at, from, size);
    } else if (size > 0) {  // one to three bytes: the first, the last and the middle one
      at[0] = from[0];
      at[size - 1] = from[size - 1];
      at[size / 2] = from[size / 2];
    }
  }
  // The quotation mark of a string, escaped when everything is written inside a string: its size,
  // written at the end of the text, written at `at`.
  std::size_t quote_size() const { return in_string_ ? 2 : 1; }
  void quote() { put_quote_mark(room(quote_size())); }
  void put_quote_mark(char* at) const {
    if (in_string_) {
      at[0] = '\\';
      at[1] = '"';
    } else {
      at[0] = '"';
    }
  }
  void escaped_body(std::string_view utf8);
  void number_text(std::string_view digits) { punct(digits); }
  void dumped(const Json& json);

  std::string& out_;
  std::size_t end_;  // the end of the text written; `out_` may go on past it
  bool in_string_;
  std::optional<std::string> failure_;
};

// The compact dump of `json` as the contents of a JSON string: each character escaped as a JSON
// string escapes it.
void append_escaped_json_text(std::string& out, std::string_view json_text);

}  // namespace tallyra::text
