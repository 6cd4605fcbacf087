#include "guard/statement.h"

#include <algorithm>

#include "guard/messages.h"

namespace tallyra::guard {
namespace {

std::size_t end_of(const Token& token) { return token.begin + token.text.size(); }

}  // namespace

Statement extract_statement(std::string_view sql, const std::vector<Token>& tokens) {
  Statement out;
  const auto first = std::find_if(tokens.begin(), tokens.end(), is_significant);
  if (first == tokens.end()) return out;

  // One past the last token of the statement: walk back over trailing comments and blanks, then
  // over the semicolons that touch each other.
  auto last = tokens.end();
  while (!is_significant(*(last - 1))) --last;
  if (is_punct(*(last - 1), ';')) {
    --last;
    while (last != first && is_punct(*(last - 1), ';') && end_of(*(last - 1)) == last->begin)
      --last;
    while (last != first && !is_significant(*(last - 1))) --last;
  }
  if (last == first) return out;

  std::size_t copied = first->begin;
  for (auto it = first; it != last; ++it) {
    if (it->kind == TokenKind::kOddBlank && !out.error) {
      out.error = character_message(character_name(sql, it->begin));
    } else if (it->kind == TokenKind::kComment) {
      out.text.append(sql.substr(copied, it->begin - copied)).push_back(' ');
      copied = end_of(*it);
    } else if (is_significant(*it)) {
      out.tokens.push_back(*it);
    }
  }
  out.text.append(sql.substr(copied, end_of(*(last - 1)) - copied));
  return out;
}

bool is_empty_statement(const Statement& statement) {
  return std::all_of(statement.tokens.begin(), statement.tokens.end(),
                     [](const Token& t) { return is_punct(t, ';'); });
}

}  // namespace tallyra::guard
