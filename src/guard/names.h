// Names as Firebird reads them, and whole-word search inside a name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "guard/lexer.h"

namespace tallyra::guard {

// ASCII upper-casing. Firebird upper-cases unquoted names, and those hold ASCII letters only (the
// lexer refuses anything else outside quotes), so ASCII is exactly Firebird's rule here.
std::string ascii_upper(std::string_view text);

// True for a word or quoted-name token.
bool is_name(const Token& token);

// True when `token` is the unquoted word `upper_word` (given in upper case), in any case.
bool is_word(const Token& token, std::string_view upper_word);

// The name that Firebird looks up for a word or quoted-name token: an unquoted word upper-cased;
// a quoted name with "" read as " and its trailing spaces dropped (Firebird ignores them), its
// case kept.
std::string firebird_name(const Token& token);

// Position of the first occurrence of `word` (upper case, starting and ending with a letter,
// digit or underscore) in `upper_text` with no letter, digit or underscore on either side; npos
// when there is none. Every other byte, $ and non-ASCII included, separates words.
std::size_t find_word(std::string_view upper_text, std::string_view word);

// The first SEC$ or MON$ name in `upper_text` that starts a word: the prefix and the run of
// letters and underscores after it (MON$ATTACHMENTS); nothing when there is none.
std::optional<std::string> find_system_table(std::string_view upper_text);

}  // namespace tallyra::guard
