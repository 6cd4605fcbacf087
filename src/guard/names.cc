/*
 * Turns tokens into the names Firebird looks up, and searches upper-cased text for whole words.
 * Word boundaries count only ASCII letters, digits and underscore as word characters, so $
 * separates words for find_word, while find_system_table reads the run after its prefix itself.
 */
#include "guard/names.h"

namespace tallyra::guard {
namespace {

bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool starts_word(std::string_view text, std::size_t pos) {
  return pos == 0 || !is_word_char(text[pos - 1]);
}

}  // namespace

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only a to z change; other bytes, including those of UTF-8 characters, pass unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool is_name(const Token& token) {
  return token.kind == TokenKind::kWord || token.kind == TokenKind::kQuotedName;
}

bool is_word(const Token& token, std::string_view upper_word) {
  // The length test turns away most tokens before the copy that upper-casing makes.
  if (token.kind != TokenKind::kWord || token.text.size() != upper_word.size()) return false;
  return ascii_upper(token.text) == upper_word;
}

std::string firebird_name(const Token& token) {
  if (token.kind == TokenKind::kWord) return ascii_upper(token.text);
  std::string name;
  // Drops the surrounding quotes; the lexer makes quoted-name tokens only with both quotes, so the
  // size is at least 2.
  const std::string_view inner = token.text.substr(1, token.text.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    name += inner[i];
    // For "A""B" the inner text A""B yields A"B: the first quote of each pair is kept and the
    // second skipped.
    if (inner[i] == '"') ++i;  // "" inside stands for one "
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::size_t find_word(std::string_view upper_text, std::string_view word) {
  for (std::size_t pos = upper_text.find(word); pos != std::string_view::npos;
       pos = upper_text.find(word, pos + 1)) {
    const std::size_t end = pos + word.size();
    if (starts_word(upper_text, pos) &&
        (end == upper_text.size() || !is_word_char(upper_text[end])))
      return pos;
  }
  return std::string_view::npos;
}

std::optional<std::string> find_system_table(std::string_view upper_text) {
  // The bound requires a byte after the prefix, and the name needs at least one letter or
  // underscore after it, so MON$1 is not reported.
  for (std::size_t pos = 0; pos + 4 < upper_text.size(); ++pos) {
    const std::string_view prefix = upper_text.substr(pos, 4);
    if ((prefix != "SEC$" && prefix != "MON$") || !starts_word(upper_text, pos)) continue;
    std::size_t end = pos + 4;
    while (end < upper_text.size() &&
           ((upper_text[end] >= 'A' && upper_text[end] <= 'Z') || upper_text[end] == '_'))
      ++end;
    if (end > pos + 4) return std::string(upper_text.substr(pos, end - pos));
  }
  return std::nullopt;
}

}  // namespace tallyra::guard
