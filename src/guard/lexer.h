// The SQL lexer of the guard: splits a Firebird SQL text into the tokens that every check reads.
//
// It follows Firebird 3's own lexical rules where they decide what is code and what is data:
//   - '...' string literals, in which '' stands for one quote;
//   - q'<d>...<d>' literals (Q or q, a quote, a delimiter; the closing delimiter is the partner of
//     ( [ { < or else the same character, and it must be followed by a quote);
//   - "..." quoted names, in which "" stands for one double quote;
//   - -- line comments (ended by a line feed or a carriage return) and /* */ block comments, which
//     do not nest; a comment marker inside a literal or a quoted name is not a comment;
//   - numbers, unquoted names (a letter or _, then letters, digits, _ and $), and single-character
//     punctuation.
// Firebird refuses every other character outside literals, quoted names and comments, and so does
// the lexer, with one exception: Unicode white space other than the four ASCII blanks becomes a
// kOddBlank token, which the guard accepts only where it is trimmed away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::guard {

enum class TokenKind : std::uint8_t {
  kWord,        // unquoted name or keyword
  kQuotedName,  // "..." name
  kString,      // '...' or q'...' literal
  kNumber,
  kPunct,     // one ASCII punctuation character
  kComment,   // -- or /* */ comment
  kOddBlank,  // a white-space character other than space, tab, line feed and carriage return
};

// 24 bytes: a statement of n bytes has at most n tokens, and the guard holds them all at once.
struct Token {
  std::string_view text;  // the token's bytes in the source, quotes and markers included
  TokenKind kind = TokenKind::kPunct;
};

struct LexResult {
  std::vector<Token> tokens;         // complete only when `error` is empty
  std::optional<std::string> error;  // why the text cannot be read as Firebird SQL
};

// Tokens of `sql` in source order; ASCII blanks between tokens are not kept.
LexResult lex_sql(std::string_view sql);

// The character at byte `pos` of `sql` as messages name it: U+XXXX, or "byte 0xXX" when the bytes
// there are not UTF-8.
std::string character_name(std::string_view sql, std::size_t pos);

// Byte offset of `token` in `sql`, the text it was read from.
std::size_t offset_in(std::string_view sql, const Token& token);

// True for the kinds that are neither comments nor blanks.
bool is_significant(const Token& token);

// True when `token` is the punctuation character `c`.
bool is_punct(const Token& token, char c);

}  // namespace tallyra::guard
