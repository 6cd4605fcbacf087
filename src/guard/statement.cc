#include "guard/statement.h"

#include <algorithm>

#include "guard/messages.h"

namespace tallyra::guard {
Statement extract_statement(std::string_view sql, std::vector<Token> tokens) {
  Statement out;
  auto begin_of = [&](const Token& token) { return offset_in(sql, token); };
  auto end_of = [&](const Token& token) { return begin_of(token) + token.text.size(); };
  const auto first = std::find_if(tokens.begin(), tokens.end(), is_significant);
  if (first == tokens.end()) return out;

  // One past the last token of the statement: walk back over trailing comments and blanks, then
  // over the semicolons that touch each other.
  auto last = tokens.end();
  while (!is_significant(*(last - 1))) --last;
  if (is_punct(*(last - 1), ';')) {
    --last;
    while (last != first && is_punct(*(last - 1), ';') && end_of(*(last - 1)) == begin_of(*last))
      --last;
    while (last != first && !is_significant(*(last - 1))) --last;
  }
  if (last == first) return out;

  // The significant tokens move to the front of the same vector, so that a long statement is not
  // held twice.
  const std::size_t text_end = end_of(*(last - 1));
  std::size_t copied = begin_of(*first);
  auto kept = tokens.begin();
  for (auto it = first; it != last; ++it) {
    if (it->kind == TokenKind::kOddBlank && !out.error) {
      out.error = character_message(character_name(sql, begin_of(*it)));
    } else if (it->kind == TokenKind::kComment) {
      out.text.append(sql.substr(copied, begin_of(*it) - copied)).push_back(' ');
      copied = end_of(*it);
    } else if (is_significant(*it)) {
      *kept++ = *it;
    }
  }
  out.text.append(sql.substr(copied, text_end - copied));
  tokens.erase(kept, tokens.end());
  out.tokens = std::move(tokens);
  return out;
}

bool is_empty_statement(const Statement& statement) {
  return std::all_of(statement.tokens.begin(), statement.tokens.end(),
                     [](const Token& t) { return is_punct(t, ';'); });
}

}  // namespace tallyra::guard
