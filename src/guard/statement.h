// The statement inside a SQL text: what is left without comments, surrounding white space and
// the run of semicolons at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guard/lexer.h"

namespace tallyra::guard {

struct Statement {
  // The significant tokens, from the first to the last before the trailing semicolons.
  std::vector<Token> tokens;
  // The text that runs: the same span of the source with each comment replaced by one blank.
  std::string text;
  // Set when white space other than ASCII blanks stands inside the statement: Firebird refuses
  // it there, so it can only be trimmed away at the ends.
  std::optional<std::string> error;
};

// The trailing run of semicolons is the semicolons at the end that touch each other; a blank or
// a comment between two of them ends the run, and the earlier one stays in the statement.
// `tokens` are all the tokens of `sql` (lex_sql's); the statement keeps their storage.
Statement extract_statement(std::string_view sql, std::vector<Token> tokens);

// True when the statement holds nothing but semicolons, or nothing at all.
bool is_empty_statement(const Statement& statement);

}  // namespace tallyra::guard
