/*
 * Estimates how deep a statement's expression tree can go, in one pass over its tokens with a
 * stack of bracket levels. Each level records the depth it opened at, its run of operators since
 * the last comma, and its UNION and JOIN count. An opening bracket or CASE pushes a level one
 * deeper than the current level's depth, and the matching close pops it. The result is the largest
 * depth reached at any push, operator, UNION or JOIN.
 */
#include "guard/complexity.h"

#include <algorithm>
#include <string_view>

#include "guard/names.h"

namespace tallyra::guard {
namespace {

struct Level {
  std::size_t base = 0;       // the depth at which this bracket level opened
  std::size_t operators = 0;  // operators since the last comma of this level
  std::size_t set_joins = 0;  // UNIONs and JOINs of this level
  // Example: inside a bracket opened at depth 3, after one UNION and two operators the depth is 3
  // + 1 + 2 = 6.
  std::size_t depth() const { return base + set_joins + operators; }
};

bool is_operator_char(const Token& t) {
  if (t.kind != TokenKind::kPunct) return false;
  static constexpr std::string_view kOperators = "+-*/|=<>!~^";
  // Only the first byte is tested; punctuation tokens are one character long, so "<=" arrives as
  // two tokens and counts twice.
  return kOperators.find(t.text[0]) != std::string_view::npos;
}

bool is_operator_word(const Token& t) {
  static constexpr std::string_view kWords[] = {
      "AND", "OR", "NOT", "IS", "LIKE", "IN", "BETWEEN", "CONTAINING", "STARTING", "SIMILAR"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view w) { return is_word(t, w); });
}

}  // namespace

std::size_t expression_depth(const std::vector<Token>& tokens) {
  // The bottom level stands for the text outside any bracket and is never popped, so levels.back()
  // is always valid.
  std::vector<Level> levels(1);
  std::size_t deepest = 0;
  for (const Token& t : tokens) {
    Level& level = levels.back();
    if (is_punct(t, '(') || is_word(t, "CASE")) {
      // Trace of (1+(2)): the first "(" opens base 1, "+" makes depth 1 + 1 = 2, and the inner "("
      // opens base 3, the result.
      levels.push_back(Level{level.depth() + 1, 0, 0});
      deepest = std::max(deepest, levels.back().base);
    } else if (is_punct(t, ')') || is_word(t, "END")) {
      if (levels.size() > 1) levels.pop_back();  // an unmatched one is Firebird's syntax error
    } else if (is_punct(t, ',')) {
      // Only the operator run is reset, so UNION and JOIN counts of the level survive commas.
      level.operators = 0;
    } else if (is_word(t, "UNION") || is_word(t, "JOIN")) {
      ++level.set_joins;
      deepest = std::max(deepest, level.depth());
    } else if (is_operator_char(t) || is_operator_word(t)) {
      ++level.operators;
      deepest = std::max(deepest, level.depth());
    }
  }
  return deepest;
}

}  // namespace tallyra::guard
