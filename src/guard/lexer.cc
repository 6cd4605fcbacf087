/*
 * Reads an SQL text left to right and cuts it into tokens whose views point into the caller's
 * string, so that string must outlive the result. At each position the first character picks the
 * token kind, and a helper finds where the token ends: quoted_end for literals and quoted names,
 * quote_literal_end for q'...' literals, number_end for numbers and utf8_char for non-ASCII bytes.
 * The first character that cannot start a token, or an unclosed literal or comment, stops the scan
 * with a message. character_name and offset_in let later checks point at a byte of the same text.
 */
#include "guard/lexer.h"

#include <cstdio>

#include "guard/messages.h"
#include "text/unicode.h"

namespace tallyra::guard {
namespace {

bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '$'; }

// Reading past the end yields NUL, which matches none of the character tests, so the helpers can
// look ahead without checking the length.
char at(std::string_view s, std::size_t pos) { return pos < s.size() ? s[pos] : '\0'; }

// End (one past the closing quote) of a literal or quoted name opened at `pos`, in which a doubled
// quote stands for one; npos when it is not closed.
std::size_t quoted_end(std::string_view sql, std::size_t pos, char quote) {
  for (std::size_t i = pos + 1; i < sql.size(); ++i) {
    if (sql[i] != quote) continue;
    // A doubled quote is stepped over as one character: in 'it''s' the quote after "it" is
    // followed by another, so both are skipped and the end falls after the last quote.
    if (at(sql, i + 1) != quote) return i + 1;
    ++i;
  }
  return std::string_view::npos;
}

// Firebird takes any single ASCII byte but the quote as the delimiter of a q'...' literal. A NUL
// could cut the text short on its way to the database, and a byte of a multi-byte character is
// not a character, so both are refused.
bool is_quote_delimiter(char d) {
  const auto b = static_cast<unsigned char>(d);
  return b != 0 && b < 0x80 && d != '\'';
}

char closing_delimiter(char d) {
  switch (d) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return d;
  }
}

// End of the q'...' literal opened at `pos` (the Q); npos when it is not closed.
std::size_t quote_literal_end(std::string_view sql, std::size_t pos) {
  // The caller has checked that pos + 2 lies inside the text. For q'(a)' at 0, the ")" at 4
  // followed by a quote gives end 6.
  const char closing = closing_delimiter(sql[pos + 2]);
  for (std::size_t i = pos + 3; i + 1 < sql.size(); ++i) {
    if (sql[i] == closing && sql[i + 1] == '\'') return i + 2;
  }
  return std::string_view::npos;
}

std::size_t number_end(std::string_view sql, std::size_t pos) {
  // A hex literal needs at least one hex digit after 0x; otherwise "0x" reads as the number 0
  // followed by a word starting with x.
  if (sql[pos] == '0' && (at(sql, pos + 1) == 'x' || at(sql, pos + 1) == 'X') &&
      is_hex_digit(at(sql, pos + 2))) {
    pos += 2;
    while (is_hex_digit(at(sql, pos))) ++pos;
    return pos;
  }
  while (is_digit(at(sql, pos))) ++pos;
  if (at(sql, pos) == '.') {
    ++pos;
    while (is_digit(at(sql, pos))) ++pos;
  }
  const char e = at(sql, pos);
  // An exponent is taken only when a digit follows, so in "1e" the e is left to start a word
  // token.
  if (e == 'e' || e == 'E') {
    std::size_t exp = pos + 1;
    if (at(sql, exp) == '+' || at(sql, exp) == '-') ++exp;
    if (is_digit(at(sql, exp))) {
      pos = exp;
      while (is_digit(at(sql, pos))) ++pos;
    }
  }
  return pos;
}

// Length of the UTF-8 character at `pos` and its code point; 0 when the bytes are not UTF-8.
std::size_t utf8_char(std::string_view sql, std::size_t pos, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(sql[pos]);
  // The lead byte sets the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 and above 4; a continuation
  // byte from 0x80 to 0xBF gives 1 and so counts as not UTF-8.
  const std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
  if (len == 1 || pos + len > sql.size() || !text::is_valid_utf8(sql.substr(pos, len))) return 0;
  // The mask keeps the lead byte's payload bits: for length 2 it is 0x7F >> 2 = 0x1F, the five low
  // bits.
  cp = b0 & (0x7Fu >> len);
  for (std::size_t i = 1; i < len; ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(sql[pos + i]) & 0x3Fu);
  }
  return len;
}

}  // namespace

LexResult lex_sql(std::string_view sql) {
  LexResult out;
  auto push = [&](TokenKind kind, std::size_t begin, std::size_t end) {
    out.tokens.push_back(Token{sql.substr(begin, end - begin), kind});
  };
  // Moving the result out lets each refusal be one return statement, with the tokens pushed before
  // the failure still in it.
  auto fail = [&](std::string message) {
    out.error = std::move(message);
    return std::move(out);
  };

  std::size_t pos = 0;
  while (pos < sql.size()) {
    const char c = sql[pos];
    const char next = at(sql, pos + 1);
    std::size_t end = pos + 1;
    TokenKind kind = TokenKind::kPunct;

    if (is_ascii_blank(c)) {
      ++pos;
      continue;
    } else if (c == '-' && next == '-') {
      // A line comment ends before the next line feed or carriage return, or at the end of the
      // text.
      end = sql.find_first_of("\n\r", pos + 2);
      if (end == std::string_view::npos) end = sql.size();
      kind = TokenKind::kComment;
    } else if (c == '/' && next == '*') {
      const std::size_t close = sql.find("*/", pos + 2);
      if (close == std::string_view::npos) return fail(std::string(kUnterminatedMessage));
      end = close + 2;
      kind = TokenKind::kComment;
    } else if (c == '\'' || c == '"') {
      end = quoted_end(sql, pos, c);
      if (end == std::string_view::npos) return fail(std::string(kUnterminatedMessage));
      kind = c == '\'' ? TokenKind::kString : TokenKind::kQuotedName;
    } else if ((c == 'q' || c == 'Q') && next == '\'') {
      // A q' at the very end has no delimiter and counts as unterminated.
      if (pos + 2 >= sql.size()) return fail(std::string(kUnterminatedMessage));
      if (!is_quote_delimiter(sql[pos + 2])) return fail(std::string(kQuoteDelimiterMessage));
      end = quote_literal_end(sql, pos);
      if (end == std::string_view::npos) return fail(std::string(kUnterminatedMessage));
      kind = TokenKind::kString;
    } else if (is_digit(c) || (c == '.' && is_digit(next))) {
      end = number_end(sql, pos);
      kind = TokenKind::kNumber;
    } else if (is_letter(c) || c == '_') {
      while (end < sql.size() && is_name_char(sql[end])) ++end;
      kind = TokenKind::kWord;
    } else if (c > ' ' && c < 0x7F) {
      kind = TokenKind::kPunct;
    } else if (c == '\v' || c == '\f') {
      kind = TokenKind::kOddBlank;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      char32_t cp = 0;
      const std::size_t len = utf8_char(sql, pos, cp);
      // A valid UTF-8 character is kept only when text::trim leaves nothing of it; any other one
      // outside quotes is refused by name.
      if (len == 0 || !text::trim(sql.substr(pos, len)).empty())
        return fail(character_message(character_name(sql, pos)));
      end = pos + len;
      kind = TokenKind::kOddBlank;
    } else {
      // Reached by NUL, DEL and control characters other than the four blanks, vertical tab and
      // form feed.
      return fail(character_message(character_name(sql, pos)));
    }
    push(kind, pos, end);
    pos = end;
  }
  return out;
}

std::string character_name(std::string_view sql, std::size_t pos) {
  char buf[16];
  char32_t cp = static_cast<unsigned char>(sql[pos]);
  // Only a byte that fails to decode is shown raw; ASCII and valid UTF-8 are shown as a code point
  // of at least four hex digits.
  if (cp >= 0x80 && utf8_char(sql, pos, cp) == 0) {
    std::snprintf(buf, sizeof buf, "byte 0x%02X", static_cast<unsigned>(cp));
  } else {
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  }
  return buf;
}

std::size_t offset_in(std::string_view sql, const Token& token) {
  // The token must come from this same sql, since the offset is a pointer difference within one
  // buffer.
  return static_cast<std::size_t>(token.text.data() - sql.data());
}

bool is_significant(const Token& token) {
  return token.kind != TokenKind::kComment && token.kind != TokenKind::kOddBlank;
}

bool is_punct(const Token& token, char c) {
  return token.kind == TokenKind::kPunct && token.text.size() == 1 && token.text[0] == c;
}

}  // namespace tallyra::guard
